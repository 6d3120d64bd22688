// Before the visitor agrees the count stays in this page view; the yes stores it.
const storeViews = () => sessionStorage.setItem("{{viewsKey|js}}", views);
if (consented()) storeViews();
else later.push(storeViews);
