// The site's consent banner may say yes in its own cookie instead: there, with the chosen text in its value.
const consented = () => {
  if (agreed) return true;
  try {
    const value = `; ${document.cookie}`.split("; {{name|js}}=")[1]?.split(";")[0];
    return value !== undefined && decodeURIComponent(value).includes("{{text|js}}");
  } catch {
    return false;
  }
};
