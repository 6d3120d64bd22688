for (const store of later.splice(0))
  try {
    store();
  } catch {}
