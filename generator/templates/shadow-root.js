// The box lives in a shadow root, out of reach of the site's style sheets: declared in the markup, or
// attached here from the template. Its events go out from the host, where the page can listen for them.
const host = document.getElementById("tindlewick-host");
const shadow = host.shadowRoot ?? host.attachShadow({ mode: "open" });
const template = host.querySelector("template");
if (template) {
  shadow.append(template.content);
  template.remove();
}
const box = shadow.getElementById("tindlewick-box");
const form = box.querySelector("form");
const status = box.querySelector("[role=status]");
const tell = (what, detail) => host.dispatchEvent(new CustomEvent(`{{eventPrefix|js}}${what}`, { detail }));
