// Until the visitor agrees, through window.tindlewick.consent() or the site's consent cookie, the box stores
// no cookie and tells no analytics: it remembers within this page view, and what it would have stored or
// told waits for the visitor's yes. consent(false) takes the yes back.
let agreed = false;
{{lists|markup}}
{{consented|markup}}
const consent = (given = true) => {
  agreed = given !== false;
  if (!consented()) return;
  {{flush|markup}}
};
