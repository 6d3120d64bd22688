// The fragment of the links that open the box (open-link.js), where chosen.
link: "{{fragment|js}}", // a link to #this fragment opens the box
