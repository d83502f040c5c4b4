// A download: every save of the page (dump, picture, PNG, table, recipe,
// library) hands its bytes to the browser through here.

// Hands `blob` to the browser as a download called `name`.
export function download(blob, name) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}
