// The sign-up forms in tests/fixtures/provider-forms and what reading each gives. Shared by the core's
// tests and the command line's, which read the same files to the same result.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What stands in the way of reading a form, as the tests name it.
enum class FixtureProblem {
    // Only with None do action, emailField, method, hidden, visible and emailPosition hold
    // expectations.
    None,
    NoForm,
    SeveralForms,
    NoEmailInput,
    ActionNotWebAddress,
    // huge-padding.html and deeply-nested.html are still read, while formatting-blowup.html and
    // deep-lists.html are refused with this.
    TooLarge,
    // FrameEmbed, ScriptEmbed and PlaceholderAction have no counterpart among the problems named
    // in provider_form.h.
    FrameEmbed,
    // problemText holds a host here, not an action. no-form.html also expects this, naming
    // cdn.example.com.
    ScriptEmbed,
    PlaceholderAction,
};

struct ProviderFixture {
    QString file; // in PROVIDER_FORMS_DIR
    FixtureProblem problem = FixtureProblem::None;
    // For ActionNotWebAddress it holds the action, possibly empty as in missing-action.html. For
    // FrameEmbed and ScriptEmbed it holds a host instead.
    QString problemText;  // the action at fault
    // Set only for SeveralForms, as "2" for two-forms.html.
    QString problemLimit; // how many forms
    QString action;
    QString emailField;
    QString method;
    // Duplicate names stay, in order, as the two "list_ids[]" entries of hidden-list-ids.html do.
    // Empty values such as spam traps are listed too.
    QList<QPair<QString, QString>> hidden; // all the untouched form sends but the e-mail address, in order
    // The markers can combine: "OPT_IN!-" is required and not sent by the untouched form.
    QStringList visible; // the fields in sight: "!" after a required one, "-" after one not sent untouched
    // The count of hidden entries sent before the e-mail address. With 4 in hidden-list-ids.html,
    // the address goes after "first_name" and before "website".
    int emailPosition = 0;
};

// PROVIDER_FORMS_DIR must be a string literal defined at build time; it is joined to "/" by
// literal concatenation.
inline QString ProviderFixturePath(const QString& file) {
    return QStringLiteral(PROVIDER_FORMS_DIR "/") + file;
}

// Leaves problemText and problemLimit empty. The default emailPosition of 0 puts the address
// before every other field.
inline ProviderFixture read(const QString& file, const QString& action, const QString& emailField,
                            const QString& method, const QList<QPair<QString, QString>>& hidden,
                            const QStringList& visible, int emailPosition = 0) {
    return {file, FixtureProblem::None, {}, {}, action, emailField, method, hidden, visible, emailPosition};
}

// Every expectation of a read form stays empty, with emailPosition 0.
inline ProviderFixture refused(const QString& file, FixtureProblem problem, const QString& text = {},
                               const QString& limit = {}) {
    return {file, problem, text, limit, {}, {}, {}, {}, {}, 0};
}

// A new list is built on each call: forms that read come first, refusals after.
inline QList<ProviderFixture> ProviderFixtures() {
    using P = FixtureProblem;
    // Some expectations pin details of the reader. uppercase.html keeps its upper-case scheme and
    // host. scheme-less-action.html gains "https:". script-changes-action.html expects a text
    // area's markup as plain text, not as a field.
    return {
        // In the shapes providers' documentation shows.
        read("offscreen-trap.html",
             "https://news.us7.lists.example.com/subscribe/post?u=5f3c9a1e2b7d4c6a8e0f1b2c3&id=7a1b2c3d4e&"
             "f_id=00a1b2c3d4",
             "EMAIL", "post", {{"FNAME", ""}, {"LNAME", ""}, {"b_5f3c9a1e2b7d4c6a8e0f1b2c3_7a1b2c3d4e", ""}},
             {"FNAME", "LNAME"}),
        read("hidden-list-ids.html", "https://app.example.net/forms/v2/8861/subscriptions", "email", "post",
             {{"list_ids[]", "fd2c77"},
              {"list_ids[]", "ab91e0"},
              {"redirect_url", "https://www.example.org/thanks?from=signup&lang=en"},
              {"first_name", ""},
              {"website", ""}},
             {"first_name", "consent-"}, 4),
        read("text-email-address.html", "https://forms.example.net/accounts/42117/subscribe?source=embed",
             "email_address", "post",
             {{"subscriber_name", ""},
              {"format", "html"},
              {"hp_check", ""},
              {"form_id", "9876"},
              {"unsubscribe_token", ""}},
             {"subscriber_name", "format"}, 1),
        read("bracket-names.html", "https://assets.example.com/jsonp/310245/forms/92117734/subscribe",
             "fields[email]", "post",
             {{"fields[name]", ""}, {"fields[country]", ""}, {"ml-submit", "1"}, {"anticsrf", "true"}},
             {"fields[name]", "fields[country]"}),
        read("nested-in-table.html", "https://mail.example.org/cgi-bin/join.cgi?list=weekly&lang=en", "Email",
             "get", {{"Name", ""}, {"ListID", "17"}}, {"Name"}, 1),
        read("form-directly-in-table.html", "https://lists.example.com/join", "email", "get",
             {{"listname", "announce"}}, {}),
        read("uppercase.html", "HTTPS://NEWS.EXAMPLE.COM/Join?Code=A1&Kind=Weekly", "SubscriberEmail", "post",
             {{"LISTID", "News Weekly"}, {"FULLNAME", ""}, {"TRAP", ""}}, {"FULLNAME"}, 2),
        read("unclosed-tags.html", "https://go.example.com/s/12/subscribe?a=1&b=2", "email", "post",
             {{"name", ""}, {"list", "3"}}, {"name"}),
        // An older embed whose action has no scheme, and an e-mail input known only by its label.
        read("scheme-less-action.html",
             "https://news.us4.lists.example.com/subscribe/post?u=0c1d2e3f4a5b6c7d8e9f0a1b2&id=3c4d5e6f7a",
             "EMAIL", "post", {{"b_0c1d2e3f4a5b6c7d8e9f0a1b2_3c4d5e6f7a", ""}}, {}),
        read("opaque-email-name.html", "https://www.sends.example.com/t/r-4F2A9C8E1B7D3A60",
             "cm-qhtdyk-qhtdyk", "post", {{"cm-name", ""}}, {"cm-name"}, 1),
        read("script-changes-action.html", "https://right.example.com/subscribe", "email", "post",
             {{"list", "main"}, {"note", "<input type=\"hidden\" name=\"in_textarea\" value=\"1\">"}}, {}),
        // What the untouched form sends besides hidden fields: a ticked list, a chosen tag; and what it
        // requires.
        read("required-merge-fields.html",
             "https://example.us21.list-manage.example.com/subscribe/"
             "post?u=4a1b2c3d4e5f6a7b8c9d0e1f2&id=9f8e7d6c5b&"
             "f_id=00c1d2e3f4",
             "EMAIL", "post",
             {{"FNAME", ""}, {"LNAME", ""}, {"tags", "2811"}, {"b_4a1b2c3d4e5f6a7b8c9d0e1f2_9f8e7d6c5b", ""}},
             {"FNAME!", "LNAME", "gdpr[11]-", "gdpr[12]-"}),
        read("checked-list.html", "https://lists.example.org/subscription/form", "email", "post",
             {{"nonce", ""}, {"name", ""}, {"l", "a1b2c3d4-5e6f-4a7b-8c9d-0e1f2a3b4c5d"}}, {"name", "l"}, 1),
        read("required-opt-in.html",
             "https://4f2e1d0c.sibforms.example.com/serve/MUIFAAbCdEfGhIjKlMnOpQrStUvWxYz0123456789", "EMAIL",
             "post", {{"email_address_check", ""}, {"locale", "en"}}, {"OPT_IN!-", "email_address_check"}),
        read("tag-select.html", "https://newsletters.example.net/api/emails/embed-subscribe/fieldnotes",
             "email", "post", {{"tag", "monthly"}, {"embed", "1"}}, {"tag"}),
        read("consent-and-choices.html", "https://lists.example.org/subscribe/7f3a", "email", "post",
             {{"name", ""}, {"topic", ""}, {"list", "7f3a"}}, {"name", "freq!-", "topic", "consent!-"}),
        read("multipart.html", "https://signup.example.com/lists/4471/members?src=embed&v=2", "member[email]",
             "post", {{"list_token", "c0ffee42"}, {"source", "embed form & footer"}}, {}, 1),
        read("get-form.html", "https://app.forms.example.com/forms/2718281/subscriptions", "email_address",
             "get", {{"fields[first_name]", ""}}, {"fields[first_name]"}),
        // Large and hostile.
        read("huge-padding.html", "https://lists.example.com/subscribe/post?u=91b2&id=c3d4", "EMAIL", "post",
             {{"b_91b2_c3d4", ""}}, {}),
        read("deeply-nested.html", "https://deep.example.com/join", "email", "post", {{"list", "deep"}}, {}),
        refused("formatting-blowup.html", P::TooLarge),
        refused("deep-lists.html", P::TooLarge),
        // Not a form the box can post to.
        refused("no-form.html", P::ScriptEmbed, "cdn.example.com"),
        refused("frame-embed.html", P::FrameEmbed, "fieldnotes.letters.example.com"),
        refused("script-embed.html", P::ScriptEmbed, "js.forms.example.net"),
        refused("placeholder-action.html", P::PlaceholderAction,
                "https://www.sends.example.com/t/subscribeerror?description="),
        refused("two-forms.html", P::SeveralForms, {}, "2"),
        refused("no-email-input.html", P::NoEmailInput),
        refused("javascript-action.html", P::ActionNotWebAddress, "javascript:void(0)"),
        refused("data-action.html", P::ActionNotWebAddress, "data:text/html;base64,PGgxPlRoYW5rcyE8L2gxPg=="),
        refused("relative-action.html", P::ActionNotWebAddress, "/newsletter/subscribe"),
        refused("missing-action.html", P::ActionNotWebAddress, ""),
    };
}
