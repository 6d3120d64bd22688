// The page views of the visit (page-views.js), where chosen.
pageViews: {{views|number}}, // from this page view of the visit
