window.tindlewick.consent = consent;
