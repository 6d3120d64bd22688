// The one piece of CSS the reader looks at: an element's own style attribute, for the ways sign-up forms
// hide their spam traps from people. Style sheets are not read.
#pragma once

#include <string_view>

namespace tindlewick::provider {

// Whether the declarations keep the element out of sight: display: none, visibility: hidden or
// collapse, or position absolute or fixed with left or top at -500px or further (an em or rem counted as
// 16px; a bare number as pixels). As in CSS, the last declaration of a property counts.
bool StyleHidesElement(std::string_view style);

} // namespace tindlewick::provider
