// Export (web/api/export.cc): a dump's table as `kolview export` writes it.
(function (k) {
  // A dump's table as `kolview export` writes it to OUT.wt ('wt') or
  // OUT.wav ('wav'): the file's bytes, carrying `recipe` (a string of lines
  // of the shaping language, as `kolview export --recipe` carries a file's;
  // none when undefined or '').
  function exportTable(dump, container, recipe) {
    if (container !== 'wt' && container !== 'wav') {
      throw new RangeError("container must be 'wt' or 'wav', not " + k.shown(container));
    }
    var s = k.read(dump);
    k.setRecipe(s, recipe === undefined ? '' : recipe);
    var size = _kolvane_export(s, container === 'wt' ? 1 : 2);
    var at = _kolvane_exported(s);
    return HEAPU8.slice(at, at + size);
  }

  Module['exportTable'] = exportTable;
})(kolvaneShared);
