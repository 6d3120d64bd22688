#include "provider/provider_form.h"

#include "generator/ascii_text.h"

#include "generator/web_address.h"
#include "provider/html_document.h"
#include "provider/inline_style.h"

#include <algorithm>
#include <optional>

namespace tindlewick {
namespace {

using Node = const GumboNode*;

// How a field takes part in what the form posts.
enum class FieldKind {
    Hidden,     // type="hidden"
    EmailInput, // type="email"
    PlainText,  // type text or none: may be the e-mail input by its name
    OtherText,  // another type people type text into: posted as a spam trap when out of sight
    Other,      // checkboxes, radios, selects, text areas, dates ...: never posted by the box
};

struct Field {
    FieldKind kind;
    std::string name;
    std::string value;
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

std::optional<FieldKind> inputKind(std::string_view type) {
    for (const char* button : {"submit", "reset", "button", "image"})
        if (type == button)
            return std::nullopt;
    for (const char* other :
         {"checkbox", "radio", "file", "color", "range", "date", "datetime-local", "month", "week", "time"})
        if (type == other)
            return FieldKind::Other;
    return type == "hidden"                 ? FieldKind::Hidden
           : type == "email"                ? FieldKind::EmailInput
           : type.empty() || type == "text" ? FieldKind::PlainText
                                            : FieldKind::OtherText;
}

void addField(Node node, bool outOfSight, std::vector<Field>& fields) {
    const bool input = isElement(node, GUMBO_TAG_INPUT);
    if (!input && !isElement(node, GUMBO_TAG_SELECT) && !isElement(node, GUMBO_TAG_TEXTAREA))
        return;
    const std::string_view name = attributeOf(node, "name").value_or("");
    if (name.empty() || HasControlCharacters(name) || attributeOf(node, "disabled"))
        return;
    const std::optional<FieldKind> kind =
        input ? inputKind(AsciiLowered(attributeOf(node, "type").value_or(""))) : FieldKind::Other;
    if (!kind)
        return;
    const bool unreachable =
        input && attributeIs(node, "tabindex", "-1") && attributeIs(node, "autocomplete", "off");
    fields.push_back({*kind, std::string(name), std::string(attributeOf(node, "value").value_or("")),
                      outOfSight || unreachable, node});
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

bool saysEmail(std::string_view text) {
    const std::string lowered = AsciiLowered(text);
    return lowered.find("email") != std::string::npos || lowered.find("e-mail") != std::string::npos;
}

// The text below a node, as a label shows it.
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

// The labels of a field: a <label> around it, and those whose for names its id, anywhere in the text.
bool labelledAsEmail(const Field& field, Node document) {
    for (Node node = field.node->parent; node != nullptr; node = node->parent)
        if (isElement(node, GUMBO_TAG_LABEL) && saysEmail(textOf(node)))
            return true;
    const std::optional<std::string_view> id = attributeOf(field.node, "id");
    if (!id || id->empty())
        return false;
    bool labelled = false;
    forEachElement(document, [&](Node node, bool) {
        labelled = labelled || (isElement(node, GUMBO_TAG_LABEL) && attributeOf(node, "for") == *id &&
                                saysEmail(textOf(node)));
    });
    return labelled;
}

// A text input that the form marks as the e-mail address: by its name, id, autocomplete, placeholder or
// label, since some providers name their inputs with opaque codes.
bool marksEmail(const Field& field, Node document) {
    if (saysEmail(field.name) || attributeIs(field.node, "autocomplete", "email"))
        return true;
    for (const char* attribute : {"id", "placeholder", "aria-label"})
        if (saysEmail(attributeOf(field.node, attribute).value_or("")))
            return true;
    return labelledAsEmail(field, document);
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

// Puts each field, in document order, where the form keeps it (the header's rules): the e-mail input's
// name, the hidden fields and spam traps with their values, the names of the other fields in sight once
// each; fields out of sight that are not text inputs are dropped. Nothing is reordered.
void fillFormFields(const std::vector<Field>& fields, std::size_t email, ProviderForm& form) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& field = fields[i];
        const bool trap = field.outOfSight && field.kind != FieldKind::Other;
        if (i == email)
            form.emailField = field.name;
        else if (field.kind == FieldKind::Hidden || trap)
            form.hiddenFields.push_back({field.name, field.value});
        else if (!field.outOfSight && std::find(form.otherFields.begin(), form.otherFields.end(),
                                                field.name) == form.otherFields.end())
            form.otherFields.push_back(field.name);
    }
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
    const std::vector<Field> fields = fieldsOf(node);
    const std::optional<std::size_t> email = emailInput(fields, document);
    if (!email)
        problems.push_back({Problem::Kind::ProviderFormNoEmailInput, {}, {}});
    if (!problems.empty())
        return problems;
    const std::string method = AsciiLowered(Trimmed(attributeOf(node, "method").value_or("")));
    if (!method.empty())
        form.method = method;
    fillFormFields(fields, *email, form);
    return form;
}

} // namespace

Result<ProviderForm> ReadProviderForm(std::string_view html) {
    const provider::HtmlDocument document(html);
    if (document.document() == nullptr)
        return Problem{Problem::Kind::ProviderFormTooLarge, {}, {}};
    const std::vector<Node> forms = formsIn(document.document());
    if (forms.empty())
        return Problem{Problem::Kind::ProviderFormNoForm, {}, {}};
    if (forms.size() > 1)
        return Problem{Problem::Kind::ProviderFormSeveralForms, {}, std::to_string(forms.size())};
    return readForm(forms.front(), document.document());
}

} // namespace tindlewick
