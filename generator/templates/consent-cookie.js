// The site's consent banner says yes in its own cookie: present, or with the chosen text in its value.
const cookieSays = () => {
  try {
    const value = `; ${document.cookie}`.split("; {{name|js}}=")[1]?.split(";")[0];
    return value !== undefined && decodeURIComponent(value).includes("{{text|js}}");
  } catch {
    return false;
  }
};
