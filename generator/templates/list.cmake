# The modern box's templates, built into the core as string constants (generator/templates.h); the
# native build and the web build both take them from here.
set(TINDLEWICK_TEMPLATES
    generator/templates/style.html
    generator/templates/style-link.html
    generator/templates/script.html
    generator/templates/script-link.html
    generator/templates/page.css
    generator/templates/box.css
    generator/templates/button.html
    generator/templates/box.html
    generator/templates/hidden-field.html
    generator/templates/fields.css
    generator/templates/field-text.html
    generator/templates/field-textarea.html
    generator/templates/field-checkbox.html
    generator/templates/field-link.html
    generator/templates/words.html
    generator/templates/field-radio-group.html
    generator/templates/field-radio.html
    generator/templates/field-select.html
    generator/templates/field-option.html
    generator/templates/answer-frame.html
    generator/templates/box.js
    generator/templates/option-trigger.js
    generator/templates/option-scroll.js
    generator/templates/option-seconds.js
    generator/templates/option-page-views.js
    generator/templates/option-link.js
    generator/templates/option-widths.js
    generator/templates/option-pause-after-close.js
    generator/templates/limited-by-frequency.js
    generator/templates/limited-by-pause.js
    generator/templates/remember-by-frequency.js
    generator/templates/remember-by-pause.js
    generator/templates/widths-check.js
    generator/templates/entry.js
    generator/templates/exit-intent.js
    generator/templates/scroll.js
    generator/templates/time-on-page.js
    generator/templates/page-views.js
    generator/templates/open-link.js
    generator/templates/never-again.html
    generator/templates/never-again.css
    generator/templates/never-again.js
    generator/templates/close-button.html
    generator/templates/teaser.html
    generator/templates/teaser.css
    generator/templates/teaser.js
    generator/templates/analytics.js
    generator/templates/analytics-hold.js
    generator/templates/analytics-flush.js
    generator/templates/analytics-ga4.js
    generator/templates/analytics-gtm.js
    generator/templates/analytics-plausible.js
    generator/templates/analytics-matomo.js
    generator/templates/analytics-fathom.js
    generator/templates/analytics-umami.js
    generator/templates/consent.js
    generator/templates/consent-cookie.js
    generator/templates/consent-by-call.js
    generator/templates/consent-api.js
    generator/templates/consent-hold.js
    generator/templates/consent-held.js
    generator/templates/consent-held-list.js
    generator/templates/consent-waiting-list.js
    generator/templates/consent-store-held.js
    generator/templates/consent-later-list.js
    generator/templates/consent-store-later.js
    generator/templates/page-views-store.js
    generator/templates/page-views-hold.js
    generator/templates/shadow-root.js
    generator/templates/show-modal.js
    generator/templates/show-by-layout.js
    generator/templates/choose-layout.js
    generator/templates/one-layout.js
    generator/templates/option-layout.js
    generator/templates/option-phone-layout.js
    generator/templates/escape.js
    generator/templates/option-exit-sensitivity.js
    generator/templates/inline.js
    generator/templates/layout-corner.css
    generator/templates/layout-bar.css
    generator/templates/layout-inline.css
    generator/templates/non-modal.css
    generator/templates/page.html
    generator/templates/preview-page.css
    generator/templates/preview-notes.html
    generator/templates/preview-note.html
)

# The command that writes the templates into `output` (a generated generator/templates.h) from the sources at
# `root`, for the target that lists `output` among its sources.
function(tindlewick_embed_templates root output)
    set(templates ${TINDLEWICK_TEMPLATES})
    list(TRANSFORM templates PREPEND ${root}/)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} "-DTEMPLATES=${templates}"
                -P ${root}/generator/templates/embed.cmake
        DEPENDS ${templates} ${root}/generator/templates/embed.cmake
        COMMENT "Building the box's templates into the core"
        VERBATIM
    )
endfunction()
