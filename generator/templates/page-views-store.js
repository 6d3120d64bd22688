sessionStorage.setItem("{{viewsKey|js}}", views);
