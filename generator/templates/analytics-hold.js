// Before the visitor agrees, what would be told waits for the yes.
if (!consented()) return void waiting.push([what, detail]);
