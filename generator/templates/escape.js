// Escape closes a box that is not modal too, while the focus is in it; a modal box closes on it itself.
box.addEventListener("keydown", (event) => {
  if (event.key === "Escape" && !box.matches(":modal")) box.close();
});
