// Reading the sign-up form an e-mail provider gives its users to paste into their site (its "embed
// code") for the modern style's box: where the form posts, the name of its e-mail input, and what else it
// posts unseen. The text is parsed as a browser parses a page (gumbo, an HTML5 parser); nothing in it is
// run or fetched, so a script cannot change what is read.
//
// The form: the one form in the text, forms inside <template> left out. Its fields are the inputs,
// selects and text areas inside it; a form standing directly in a table, which the parser closes at
// once, has the fields that follow it in that table instead. Left out: fields without a name or with
// control characters in it, disabled fields, buttons, and submit, reset and image inputs.
//
// Out of sight: a field hidden from people by its own attributes or those of an element around it
// inside the form: the hidden attribute, aria-hidden="true", or a style attribute with display: none,
// visibility: hidden, or position absolute or fixed and left or top at -500px or further (see
// inline_style.h); or an input with both tabindex="-1" and autocomplete="off", which no keyboard reaches
// and no browser fills in. Style sheets (<style>, class names) are not read.
//
// The e-mail input: the first <input type="email"> in sight; failing that, the first text input in sight
// (type text or none) that the form marks as the e-mail address: "email" or "e-mail", in any case, in its
// name, id, placeholder, aria-label or the text of its label (around it, or naming its id), or
// autocomplete="email".
// What else the form sends: what a browser's submission of the untouched form would send for every other
// field, in document order: hidden inputs, text fields as they stand (spam traps out of sight, which
// providers refuse sign-ups for filling, usually empty), ticked checkboxes and radio buttons (their value,
// or "on"), each select's chosen options (or, in a one-line list, its first option that is not disabled),
// text areas' text. Not sent: disabled fields, buttons, unticked boxes, and file, colour and range inputs.
// What is sent for a field out of sight is a hidden field of the box; a field in sight is a FormField,
// with its label (a checkbox's with its links, a radio group's from its legend or the text before it), its
// choices and what the untouched form sends for it, so that the box can ask it or send that.
#pragma once

#include "generator/popup.h"
#include "generator/problem.h"

#include <string>
#include <string_view>
#include <vector>

namespace tindlewick {

struct ProviderForm {
    std::string action;     // character references decoded, blanks around it removed, "https:" before "//"
    std::string emailField; // the e-mail input's name
    std::vector<HiddenField> hiddenFields; // what the untouched form sends for its fields out of sight
    std::size_t emailPosition = 0;         // how many of hiddenFields come before the e-mail input
    std::string method = "get";            // "get" or "post", as browsers read the attribute
    std::string enctype;                   // "multipart/form-data", "text/plain", or empty for the default
    std::string target;                    // as written; empty when missing
    std::vector<FormField> formFields;     // the fields in sight other than the e-mail input, a radio
                                           // group once; asked when the form requires them
    friend bool operator==(const ProviderForm&, const ProviderForm&) = default;
};

// The form in a pasted text. Problems: ProviderFormNoForm, ProviderFormSeveralForms,
// ProviderFormTooLarge, or for the one form ProviderFormActionNotWebAddress (its action, blanks around it
// removed, is not an http or https address with a host: missing, relative, javascript:, data: ...) and
// ProviderFormNoEmailInput, both when both apply. With a problem nothing is read.
Result<ProviderForm> ReadProviderForm(std::string_view html);

// Puts what the form says into the modern options: its address, e-mail field, its hidden fields and the
// fields people fill in and in which order, its method and encoding, and where its answer is shown (a form
// that names no new window gets a new tab all the same, so the visitor sees the answer and keeps the site).
void TakeProviderForm(const ProviderForm& form, ModernOptions& modern);

} // namespace tindlewick
