for (const [what, detail] of waiting.splice(0)) report(what, detail);
