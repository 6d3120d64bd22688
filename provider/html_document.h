// Gumbo's tree of a pasted text, built within a budget of memory and processor time, and freed as a
// whole. Gumbo 0.10.1 has no bounds of its own: on some malformed nestings it copies the open elements
// for every parse error, rebuilds formatting elements at every paragraph or scans the open elements at
// every tag, and it frees its tree recursively, which a text nested deeply enough overflows. So parse
// errors are not kept, every allocation comes from an arena that gives up past the budget, and the
// arena frees the tree in one sweep.
#pragma once

#include <gumbo.h>

#include <memory>
#include <string_view>

namespace tindlewick::provider {

struct GumboArena;

class HtmlDocument {
  public:
    // The text must outlive the document: gumbo points into it.
    explicit HtmlDocument(std::string_view html);
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    // The document node, or nullptr when the text is larger than any sign-up form or the parse went over
    // the budget.
    const GumboNode* document() const;

  private:
    std::unique_ptr<GumboArena> m_arena;
    const GumboOutput* m_output = nullptr;
};

} // namespace tindlewick::provider
