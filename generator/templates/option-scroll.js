// The options' lines of the triggers and conditions chosen, each only where it is chosen: the script's
// options hold no others.
scroll: {{percent|number}}, // percent of the page read
