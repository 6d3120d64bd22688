// The site's own analytics hear the box: each chosen tool that is on the page when something happens, in
// that tool's names. The box loads no tool and sends no request itself, and a tool that fails is passed by.
// A showing is told once, from its open event, and each later event names the trigger and layout of the
// showing it ends.
let showing = {};
const report = (what, detail = showing) => {
  {{hold|markup}}
  for (const tool of [
    {{tools|markup}}
  ])
    try {
      tool(what, detail);
    } catch {}
};
const hear = (name, then) => host.addEventListener(`{{eventPrefix|js}}${name}`, then);
hear("{{openEvent|js}}", (event) => {
  showing = event.detail;
  report("shown");
  if (showing.trigger === "{{teaser|js}}") report("teaser");
});
hear("{{closeEvent|js}}", (event) => event.detail.subscribed || report("closed"));
hear("{{subscribeEvent|js}}", () => report("sent"));
hear("{{neverEvent|js}}", () => report("never"));
