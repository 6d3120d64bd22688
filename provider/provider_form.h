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
// Hidden fields: each type="hidden" input, and each spam trap, in document order. A spam trap is a field
// people type into (an input of a text type: text, email, search, tel, url, password, number, none or one
// browsers do not know) that is out of sight. Providers refuse sign-ups that fill it, so it is posted
// with its value as written, usually empty.
// Other fields: the names of the fields in sight that the box does not post (first and last names,
// checkboxes, radios, selects, text areas), each once, so that a window can show them as found but not
// used. Fields out of sight that are not text inputs are dropped.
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
    std::vector<HiddenField> hiddenFields; // hidden inputs and spam traps, in document order
    std::string method = "post";           // as written, lower-cased; "post" when missing or empty
    std::vector<std::string> otherFields;  // names of the fields in sight the box does not post
    friend bool operator==(const ProviderForm&, const ProviderForm&) = default;
};

// The form in a pasted text. Problems: ProviderFormNoForm, ProviderFormSeveralForms,
// ProviderFormTooLarge, or for the one form ProviderFormActionNotWebAddress (its action, blanks around it
// removed, is not an http or https address with a host: missing, relative, javascript:, data: ...) and
// ProviderFormNoEmailInput, both when both apply. With a problem nothing is read.
Result<ProviderForm> ReadProviderForm(std::string_view html);

} // namespace tindlewick
