// The box's fixed words in the languages it knows, and what a language tag says about the box: whether it
// is well formed and which way its text runs. Tags are matched by their primary subtag, so "pt-BR",
// "es-419" and "zh-Hant" take the words of "pt", "es" and "zh" (if known).
#pragma once

#include <span>
#include <string_view>

namespace tindlewick {

// Which way the box's text runs: from its language, or as chosen.
enum class BoxDirection { Auto, LeftToRight, RightToLeft };

// The texts a visitor reads that the site owner does not write, in one language.
struct BoxWords {
    std::string_view language;   // the primary subtag, lower case: "de"
    std::string_view ownName;    // the language's name in itself: "Deutsch"
    std::string_view emailLabel; // the e-mail input's label
    std::string_view closeName;  // the close button's name for screen readers
    std::string_view optionalMark;
    bool markSpaced; // a space between a label and the mark; not in scripts written without spaces
    // What happens next, once the form is sent, on each route: a mail the visitor still has to send, the
    // provider's answer in a new tab, in the same window, or in a frame nobody sees.
    std::string_view mailNext;
    std::string_view newTabNext;
    std::string_view sameWindowNext;
    std::string_view hiddenFrameNext;
    std::string_view neverAgain; // the caption of the box's button for not seeing it again
    std::string_view teaser;     // the caption of the tab that brings the closed box back
};

// The built-in languages, English first.
std::span<const BoxWords> BuiltInLanguages();

// The words for a tag's primary subtag, or nullptr when none are built in (or the tag is empty).
const BoxWords* BuiltInWords(std::string_view tag);

// The words for a tag, English where none are built in.
const BoxWords& WordsFor(std::string_view tag);

// Whether the tag is a well-formed BCP 47 language tag (RFC 5646, section 2.1): its syntax only, not
// whether each subtag is registered. A tag wholly private ("x-…") and the old "i-…" form count too.
bool IsWellFormedLanguageTag(std::string_view tag);

// Whether text in the tag's language runs right to left: by its script subtag when it has one, else by
// its primary language.
bool IsRightToLeft(std::string_view tag);

// The direction the box is written in: the chosen one, or the language's.
bool BoxIsRightToLeft(std::string_view tag, BoxDirection direction);

} // namespace tindlewick
