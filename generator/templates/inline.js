// The script of a box that is a form in the page, pasted with it: the form is always shown, so there is
// no trigger, memory or close button. Whole-line comments like this one are the developers': the build
// drops them. Comments after code stay, for the site owner.
(() => {
  if (typeof window.tindlewick?.open === "function") return; // pasted twice: the first copy runs
  const options = {
    {{moreOptions|markup}}
    thanks: "{{thanks|js}}"
  };
  {{shadowRoot|markup}}
  {{consent|markup}}

  form.addEventListener("submit", () => {
    tell("{{subscribeEvent|js}}");
    form.hidden = true;
    status.textContent = options.thanks;
    status.tabIndex = -1;
    status.focus();
  });
  // The button and links to the box bring the form into view and put the focus in its e-mail field.
  const open = (how) => {
    box.scrollIntoView({ block: "nearest" });
    box.querySelector("input:not([type=hidden])")?.focus();
    tell("{{openEvent|js}}", { trigger: how, layout: "{{inline|js}}" });
  };
  document.addEventListener("click", (event) => {
    if (event.target.closest?.(".tindlewick-button")) open("{{button|js}}");
  });
  {{openLink|markup}}
  {{analytics|markup}}
  window.tindlewick = { open: () => open("{{api|js}}") };
  {{consentApi|markup}}
})();
