#include "provider/provider_form.h"

#include "generator/ascii_text.h"

#include "generator/web_address.h"
#include "provider/html_document.h"
#include "provider/inline_style.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace tindlewick {
namespace {

using Node = const GumboNode*;

// How a field takes part in what the form posts.
enum class FieldKind {
    Hidden,     // type="hidden"
    EmailInput, // type="email"
    PlainText,  // type text or none: may be the e-mail input by its name
    OtherText,  // another type with a text value (search, tel, number, date ...): a spam trap out of sight
    Choice,     // checkboxes and radio buttons: sent when ticked
    Select,     // its chosen options
    TextArea,   // its text
    Unsendable, // file, colour and range inputs, whose values the box cannot give as the form would
};

struct Field {
    FieldKind kind;
    std::string name;
    std::vector<std::string> sent; // what the untouched form sends under the name, in order
    bool outOfSight;
    Node node;
};

bool isElement(Node node, GumboTag tag) {
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

// Gumbo lower-cases attribute names and decodes character references in values.
std::optional<std::string_view> attributeOf(Node node, const char* name) {
    const GumboAttribute* attribute = gumbo_get_attribute(&node->v.element.attributes, name);
    if (attribute == nullptr)
        return std::nullopt;
    return std::string_view(attribute->value);
}

bool attributeIs(Node node, const char* name, std::string_view wanted) {
    const std::optional<std::string_view> value = attributeOf(node, name);
    return value && AsciiLowered(Trimmed(*value)) == wanted;
}

// Whether an element keeps itself, and all it holds, out of people's sight.
bool hidesWhatItHolds(Node node) {
    if (node->type != GUMBO_NODE_ELEMENT || node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return false;
    const std::optional<std::string_view> style = attributeOf(node, "style");
    return attributeOf(node, "hidden") || attributeIs(node, "aria-hidden", "true") ||
           (style && provider::StyleHidesElement(*style));
}

// Calls visit(element, outOfSight) for every element below `top`, in document order, where outOfSight
// tells whether the element or one around it below `top` hides what it holds. Template contents are
// inert until a script uses them, and gumbo gives templates a node type of their own: they are left out.
// A stack rather than recursion, as pasted text may nest without bound.
template <typename Visit> void forEachElement(Node top, Visit visit) {
    struct Entry {
        Node node;
        bool outOfSight;
    };
    std::vector<Entry> stack;
    const auto pushChildren = [&stack](Node node, bool outOfSight) {
        const GumboVector& children =
            node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
        for (unsigned i = children.length; i-- > 0;) {
            const auto child = static_cast<Node>(children.data[i]);
            if (child->type == GUMBO_NODE_ELEMENT)
                stack.push_back({child, outOfSight || hidesWhatItHolds(child)});
        }
    };
    pushChildren(top, false);
    while (!stack.empty()) {
        const Entry entry = stack.back();
        stack.pop_back();
        visit(entry.node, entry.outOfSight);
        pushChildren(entry.node, entry.outOfSight);
    }
}

std::vector<Node> formsIn(Node document) {
    std::vector<Node> forms;
    forEachElement(document, [&forms](Node node, bool) {
        if (isElement(node, GUMBO_TAG_FORM))
            forms.push_back(node);
    });
    return forms;
}

// The table a form stands in directly (or in its body or a row), where the parser closes the form at
// once and the fields that follow still belong to it; nullptr for any other form.
Node tableClosing(Node form) {
    if (form->v.element.children.length != 0)
        return nullptr;
    for (Node node = form->parent; node != nullptr; node = node->parent) {
        if (isElement(node, GUMBO_TAG_TABLE))
            return node;
        if (!isElement(node, GUMBO_TAG_TBODY) && !isElement(node, GUMBO_TAG_THEAD) &&
            !isElement(node, GUMBO_TAG_TFOOT) && !isElement(node, GUMBO_TAG_TR))
            return nullptr;
    }
    return nullptr;
}

bool saysEmail(std::string_view text) {
    const std::string lowered = AsciiLowered(text);
    return lowered.find("email") != std::string::npos || lowered.find("e-mail") != std::string::npos;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The text with every run of blanks one space, and none at either end.
std::string folded(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (!isBlank(c))
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The text below a node, as a text area holds it or a label shows it.
std::string textOf(Node top) {
    std::string text;
    std::vector<Node> stack{top};
    while (!stack.empty()) {
        const Node node = stack.back();
        stack.pop_back();
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
            text += node->v.text.text;
        } else if (node->type == GUMBO_NODE_ELEMENT) {
            const GumboVector& children = node->v.element.children;
            for (unsigned i = children.length; i-- > 0;)
                stack.push_back(static_cast<Node>(children.data[i]));
        }
    }
    return text;
}

std::string foldedText(Node top) {
    return folded(textOf(top));
}

// The labels of a field: a <label> around it, and those whose for names its id, anywhere in the text.
std::vector<Node> labelsOf(Node field, Node document) {
    std::vector<Node> labels;
    for (Node node = field->parent; node != nullptr; node = node->parent)
        if (isElement(node, GUMBO_TAG_LABEL))
            labels.push_back(node);
    const std::optional<std::string_view> id = attributeOf(field, "id");
    if (id && !id->empty())
        forEachElement(document, [&](Node node, bool) {
            if (isElement(node, GUMBO_TAG_LABEL) && attributeOf(node, "for") == *id)
                labels.push_back(node);
        });
    return labels;
}

std::optional<FieldKind> inputKind(std::string_view type) {
    for (const char* button : {"submit", "reset", "button", "image"})
        if (type == button)
            return std::nullopt;
    for (const char* unsendable : {"file", "color", "range"})
        if (type == unsendable)
            return FieldKind::Unsendable;
    return type == "hidden"                        ? FieldKind::Hidden
           : type == "email"                       ? FieldKind::EmailInput
           : type.empty() || type == "text"        ? FieldKind::PlainText
           : type == "checkbox" || type == "radio" ? FieldKind::Choice
                                                   : FieldKind::OtherText;
}

// An option's value: its value attribute, else its text with blanks folded, as browsers take it.
std::string optionValue(Node option) {
    if (const std::optional<std::string_view> value = attributeOf(option, "value"))
        return std::string(*value);
    return foldedText(option);
}

// The options a select sends untouched: the chosen ones, or, in a one-line list without a chosen
// option, the first that is not disabled.
std::vector<std::string> chosenOptions(Node select) {
    std::vector<Node> options;
    forEachElement(select, [&options](Node node, bool) {
        if (isElement(node, GUMBO_TAG_OPTION))
            options.push_back(node);
    });
    std::vector<std::string> sent;
    for (const Node option : options)
        if (attributeOf(option, "selected") && !attributeOf(option, "disabled"))
            sent.push_back(optionValue(option));
    const bool multiple = attributeOf(select, "multiple").has_value();
    const int size = std::atoi(std::string(attributeOf(select, "size").value_or("1")).c_str());
    if (multiple)
        return sent;
    if (!sent.empty()) // a list of one choice: the last option marked chosen wins
        return {sent.back()};
    if (size > 1)
        return {};
    for (const Node option : options)
        if (!attributeOf(option, "disabled"))
            return {optionValue(option)};
    return {};
}

std::vector<std::string> sentValues(Node node, FieldKind kind) {
    const std::string value(attributeOf(node, "value").value_or(""));
    switch (kind) {
    case FieldKind::Choice:
        if (!attributeOf(node, "checked"))
            return {};
        return {attributeOf(node, "value") ? value : "on"};
    case FieldKind::Select:
        return chosenOptions(node);
    case FieldKind::TextArea:
        return {textOf(node)};
    case FieldKind::Unsendable:
        return {};
    case FieldKind::Hidden:
    case FieldKind::EmailInput:
    case FieldKind::PlainText:
    case FieldKind::OtherText:
        return {value};
    }
    return {};
}

void addField(Node node, bool outOfSight, std::vector<Field>& fields) {
    const bool input = isElement(node, GUMBO_TAG_INPUT);
    if (!input && !isElement(node, GUMBO_TAG_SELECT) && !isElement(node, GUMBO_TAG_TEXTAREA))
        return;
    const std::string_view name = attributeOf(node, "name").value_or("");
    if (name.empty() || HasControlCharacters(name) || attributeOf(node, "disabled"))
        return;
    const std::optional<FieldKind> kind =
        input                               ? inputKind(AsciiLowered(attributeOf(node, "type").value_or("")))
        : isElement(node, GUMBO_TAG_SELECT) ? FieldKind::Select
                                            : FieldKind::TextArea;
    if (!kind)
        return;
    const bool unreachable =
        input && attributeIs(node, "tabindex", "-1") && attributeIs(node, "autocomplete", "off");
    fields.push_back({*kind, std::string(name), sentValues(node, *kind), outOfSight || unreachable, node});
}

std::vector<Field> fieldsOf(Node form) {
    const Node table = tableClosing(form);
    bool afterForm = table == nullptr;
    std::vector<Field> fields;
    forEachElement(table != nullptr ? table : form, [&](Node node, bool outOfSight) {
        if (node == form)
            afterForm = true;
        else if (afterForm)
            addField(node, outOfSight, fields);
    });
    return fields;
}

// A text input that the form marks as the e-mail address: by its name, id, autocomplete, placeholder or
// label, since some providers name their inputs with opaque codes.
bool marksEmail(const Field& field, Node document) {
    if (saysEmail(field.name) || attributeIs(field.node, "autocomplete", "email"))
        return true;
    for (const char* attribute : {"id", "placeholder", "aria-label"})
        if (saysEmail(attributeOf(field.node, attribute).value_or("")))
            return true;
    for (const Node label : labelsOf(field.node, document))
        if (saysEmail(textOf(label)))
            return true;
    return false;
}

std::optional<std::size_t> emailInput(const std::vector<Field>& fields, Node document) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!fields[i].outOfSight && fields[i].kind == FieldKind::EmailInput)
            return i;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!fields[i].outOfSight && fields[i].kind == FieldKind::PlainText &&
            marksEmail(fields[i], document))
            return i;
    return std::nullopt;
}

bool hasClass(Node node, std::string_view wanted) {
    const std::string classes = AsciiLowered(attributeOf(node, "class").value_or(""));
    std::size_t at = 0;
    while (at < classes.size()) {
        const std::size_t end = std::min(classes.find_first_of(" \t\n\r\f", at), classes.size());
        if (std::string_view(classes).substr(at, end - at) == wanted)
            return true;
        at = end + 1;
    }
    return false;
}

// A label as the box shows it: the asterisk (or colon) that marks a field is the form's mark, not its text.
std::string withoutMark(std::string label) {
    while (!label.empty() && (label.back() == '*' || label.back() == ':' || label.back() == ' '))
        label.pop_back();
    return label;
}

// A label's wording with its links kept: a link to an http or https address stays a link (a consent's
// privacy notice); any other link is kept as its text.
std::vector<WordingPart> wordingOf(Node label) {
    std::vector<WordingPart> parts;
    const auto add = [&parts](std::string_view text, std::string_view link) {
        if (parts.empty() || parts.back().link != link)
            parts.push_back({{}, std::string(link)});
        parts.back().text += text;
    };
    struct Entry {
        Node node;
        std::string_view link;
    };
    std::vector<Entry> stack{{label, {}}};
    while (!stack.empty()) {
        const Entry entry = stack.back();
        stack.pop_back();
        const Node node = entry.node;
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
            add(node->v.text.text, entry.link);
        } else if (node->type == GUMBO_NODE_ELEMENT) {
            std::string_view link = entry.link;
            if (isElement(node, GUMBO_TAG_A)) {
                const std::string_view href = Trimmed(attributeOf(node, "href").value_or(""));
                link = IsWebAddress(href) ? href : std::string_view();
            }
            const GumboVector& children = node->v.element.children;
            for (unsigned i = children.length; i-- > 0;)
                stack.push_back({static_cast<Node>(children.data[i]), link});
        }
    }
    // Blanks folded across the parts, as the page shows them, and none at either end.
    std::vector<WordingPart> out;
    bool blankBefore = false;
    for (WordingPart& part : parts) {
        const bool startsBlank = !part.text.empty() && isBlank(part.text.front());
        const bool endsBlank = !part.text.empty() && isBlank(part.text.back());
        std::string text = folded(part.text);
        if (text.empty()) {
            blankBefore = blankBefore || startsBlank;
            continue;
        }
        // The blank between two parts goes to the plain one, so that no link is underlined past its words.
        if (!out.empty() && (blankBefore || startsBlank)) {
            if (out.back().link.empty())
                out.back().text += ' ';
            else
                text.insert(0, " ");
        }
        out.push_back({std::move(text), std::move(part.link)});
        blankBefore = endsBlank;
    }
    if (!out.empty() && out.back().link.empty()) {
        out.back().text = withoutMark(out.back().text);
        if (out.back().text.empty())
            out.pop_back();
    }
    return out;
}

// The text in `top` that comes before `field` in document order: what a group of radio buttons is
// headed by (a legend, a <strong> caption) in the element that holds them.
std::string textBefore(Node top, Node field) {
    std::string text;
    bool reached = false;
    std::vector<Node> stack{top};
    while (!stack.empty() && !reached) {
        const Node node = stack.back();
        stack.pop_back();
        if (node == field) {
            reached = true;
        } else if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
            text += node->v.text.text;
        } else if (node->type == GUMBO_NODE_ELEMENT && !isElement(node, GUMBO_TAG_LABEL)) {
            const GumboVector& children = node->v.element.children;
            for (unsigned i = children.length; i-- > 0;)
                stack.push_back(static_cast<Node>(children.data[i]));
        }
    }
    return folded(text);
}

// A radio group's heading: its fieldset's legend, else the nearest text before its first button within
// the form, the buttons' own labels left out. A caption longer than a heading is not one.
std::string groupLabel(Node first, Node form) {
    constexpr std::size_t kLongestHeading = 200;
    for (Node node = first->parent; node != nullptr && node != form; node = node->parent) {
        if (isElement(node, GUMBO_TAG_FIELDSET)) {
            const GumboVector& children = node->v.element.children;
            for (unsigned i = 0; i < children.length; ++i)
                if (isElement(static_cast<Node>(children.data[i]), GUMBO_TAG_LEGEND))
                    return withoutMark(foldedText(static_cast<Node>(children.data[i])));
        }
        const std::string before = textBefore(node, first);
        if (!before.empty())
            return before.size() > kLongestHeading ? std::string() : withoutMark(before);
    }
    return {};
}

bool requiredMark(Node node) {
    return attributeOf(node, "required") || attributeIs(node, "aria-required", "true") ||
           hasClass(node, "required");
}

// The first label's text and whether a label marks the field required.
std::pair<std::string, bool> labelOf(Node field, Node document, std::vector<WordingPart>* wording) {
    std::string text;
    bool required = false;
    for (const Node label : labelsOf(field, document)) {
        required = required || hasClass(label, "required");
        if (text.empty()) {
            text = withoutMark(foldedText(label));
            if (wording != nullptr)
                *wording = wordingOf(label);
        }
    }
    return {text, required};
}

std::vector<FieldChoice> selectChoices(Node select) {
    std::vector<FieldChoice> choices;
    forEachElement(select, [&choices](Node node, bool) {
        if (isElement(node, GUMBO_TAG_OPTION) && !attributeOf(node, "disabled"))
            choices.push_back(
                {optionValue(node), foldedText(node), attributeOf(node, "selected").has_value()});
    });
    return choices;
}

// A field people fill in, as the box can ask it and as the window and the command line name it.
FormField formField(const Field& field, Node form, Node document) {
    FormField out;
    out.name = field.name;
    out.untouched = field.sent;
    const std::string type = AsciiLowered(Trimmed(attributeOf(field.node, "type").value_or("")));
    const bool checkbox = field.kind == FieldKind::Choice && type == "checkbox";
    auto [label, labelRequired] = labelOf(field.node, document, checkbox ? &out.wording : nullptr);
    out.required = requiredMark(field.node) || labelRequired;
    switch (field.kind) {
    case FieldKind::Choice:
        if (checkbox) {
            out.kind = FormFieldKind::Checkbox;
            out.value = std::string(attributeOf(field.node, "value").value_or("on"));
        } else {
            out.kind = FormFieldKind::Radio;
            out.choices.push_back({std::string(attributeOf(field.node, "value").value_or("on")), label,
                                   attributeOf(field.node, "checked").has_value()});
            label = groupLabel(field.node, form);
        }
        break;
    case FieldKind::Select:
        out.kind = FormFieldKind::Select;
        out.choices = selectChoices(field.node);
        out.multiple = attributeOf(field.node, "multiple").has_value();
        break;
    case FieldKind::TextArea:
        out.kind = FormFieldKind::TextArea;
        break;
    case FieldKind::Unsendable:
        out.kind = FormFieldKind::Unsendable;
        break;
    case FieldKind::Hidden:
    case FieldKind::EmailInput:
    case FieldKind::PlainText:
    case FieldKind::OtherText:
        out.kind = FormFieldKind::Text;
        out.type = type.empty() ? "text" : type;
        break;
    }
    for (const char* attribute : {"aria-label", "placeholder"})
        if (label.empty())
            label = withoutMark(std::string(Trimmed(attributeOf(field.node, attribute).value_or(""))));
    out.label = std::move(label);
    return out;
}

// Puts each field, in document order, where the form keeps it (the header's rules): the e-mail input's
// name and place, what the untouched form sends for each hidden field, and the fields people fill in,
// each where it stands among the others. Nothing is reordered.
void fillFormFields(const std::vector<Field>& fields, std::size_t email, Node form, Node document,
                    ProviderForm& out) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& field = fields[i];
        if (i == email) {
            out.emailField = field.name;
            out.emailPosition = out.hiddenFields.size();
            continue;
        }
        if (field.outOfSight || field.kind == FieldKind::Hidden) {
            for (const std::string& value : field.sent)
                out.hiddenFields.push_back({field.name, value});
            continue;
        }
        FormField read = formField(field, form, document);
        const auto group =
            std::find_if(out.formFields.begin(), out.formFields.end(), [&](const FormField& f) {
                return f.kind == FormFieldKind::Radio && read.kind == FormFieldKind::Radio &&
                       f.name == read.name;
            });
        if (group != out.formFields.end()) { // the next button of a radio group
            group->choices.push_back(read.choices.front());
            group->untouched.insert(group->untouched.end(), read.untouched.begin(), read.untouched.end());
            group->required = group->required || read.required;
            continue;
        }
        read.position = out.hiddenFields.size() + (i > email ? 1 : 0);
        out.formFields.push_back(std::move(read));
    }
}

// The host of an address written with or without a scheme; empty when it names none.
std::string hostOf(std::string_view url) {
    const std::size_t slashes = url.find("//");
    if (slashes == std::string_view::npos)
        return {};
    url.remove_prefix(slashes + 2);
    return std::string(url.substr(0, url.find_first_of("/?#:")));
}

// Why a text without a form still is no mistake of the person who pasted it: an embed that brings the
// form in a frame, or a script that builds it, when the page runs.
Problem embedProblem(Node document) {
    std::optional<Problem> frame;
    std::optional<Problem> script;
    forEachElement(document, [&](Node node, bool) {
        const std::string_view src = Trimmed(attributeOf(node, "src").value_or(""));
        if (!frame && isElement(node, GUMBO_TAG_IFRAME) && !src.empty())
            frame = Problem{Problem::Kind::ProviderFormFrameEmbed, hostOf(src), {}};
        if (!script && isElement(node, GUMBO_TAG_SCRIPT) && (!src.empty() || !Trimmed(textOf(node)).empty()))
            script = Problem{Problem::Kind::ProviderFormScriptEmbed, hostOf(src), {}};
    });
    return frame ? *frame : script ? *script : Problem{Problem::Kind::ProviderFormNoForm, {}, {}};
}

// An address that only stands in for the one the provider's script puts in when the page runs.
bool isPlaceholderAction(std::string_view action) {
    const std::string path = AsciiLowered(action.substr(0, action.find_first_of("?#")));
    return path.ends_with("/subscribeerror");
}

Result<ProviderForm> readForm(Node node, Node document) {
    ProviderForm form;
    std::vector<Problem> problems;
    const std::string_view action = attributeOf(node, "action").value_or("");
    form.action = Trimmed(action);
    // Older embeds write the address without a scheme, to follow the page's; a page that is not on https
    // is rare now, and the provider's page is on https.
    if (form.action.starts_with("//"))
        form.action.insert(0, "https:");
    if (!IsWebAddress(form.action))
        problems.push_back({Problem::Kind::ProviderFormActionNotWebAddress, std::string(action), {}});
    else if (isPlaceholderAction(form.action))
        return Problem{Problem::Kind::ProviderFormPlaceholderAction, form.action, {}};
    const std::vector<Field> fields = fieldsOf(node);
    const std::optional<std::size_t> email = emailInput(fields, document);
    if (!email)
        problems.push_back({Problem::Kind::ProviderFormNoEmailInput, {}, {}});
    if (!problems.empty())
        return problems;
    // As browsers read them: a missing or unknown method is a GET, an unknown enctype the default one.
    form.method = AsciiLowered(Trimmed(attributeOf(node, "method").value_or(""))) == "post" ? "post" : "get";
    const std::string enctype = AsciiLowered(Trimmed(attributeOf(node, "enctype").value_or("")));
    if (enctype == "multipart/form-data" || enctype == "text/plain")
        form.enctype = enctype;
    form.target = Trimmed(attributeOf(node, "target").value_or(""));
    fillFormFields(fields, *email, node, document, form);
    return form;
}

} // namespace

Result<ProviderForm> ReadProviderForm(std::string_view html) {
    const provider::HtmlDocument document(html);
    if (document.document() == nullptr)
        return Problem{Problem::Kind::ProviderFormTooLarge, {}, {}};
    const std::vector<Node> forms = formsIn(document.document());
    if (forms.empty())
        return embedProblem(document.document());
    if (forms.size() > 1)
        return Problem{Problem::Kind::ProviderFormSeveralForms, {}, std::to_string(forms.size())};
    return readForm(forms.front(), document.document());
}

void TakeProviderForm(const ProviderForm& form, ModernOptions& modern) {
    modern.action = form.action;
    modern.emailField = form.emailField;
    modern.hiddenFields = form.hiddenFields;
    modern.emailPosition = form.emailPosition;
    modern.method = form.method;
    modern.enctype = form.enctype;
    modern.formFields = form.formFields;
    const std::string target = AsciiLowered(form.target);
    modern.submitTarget = target == "_self" || target == "_top" || target == "_parent"
                              ? SubmitTarget::SameWindow
                              : SubmitTarget::NewTab;
}

} // namespace tindlewick
