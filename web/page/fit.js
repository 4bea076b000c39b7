// The page's fit to the browser's window, bundled last into the same module.
// ---- the page in the browser's window --------------------------------------------

// The window's layout fills the browser's window, scaled as one, so every place
// and size keeps its proportions; a tool window that is open (the map-element
// table, Compare Map Elements) takes the right side when there is room for both.
const kClientWidth = 783;
const kClientHeight = 492; // with the etched line above it and the status line under it
const kElementsWidth = 900;
const compareWindow = $("MapCompareDlg");
function fitToWindow() {
  const tool = Math.max(
    elementWindow.open ? kElementsWidth : 0,
    compareWindow.open ? compareWindow.offsetWidth : 0,
    inspectorWindow.open ? inspectorWindow.offsetWidth : 0,
  );
  const beside = tool > 0 && innerWidth - tool >= kClientWidth;
  document.body.classList.toggle("beside", beside);
  const width = innerWidth - (beside ? tool : 0);
  const height = $("MainMenu").offsetHeight + kClientHeight;
  const scale = Math.min(width / kClientWidth, innerHeight / height);
  const box = $("window");
  box.style.transform = `scale(${scale})`;
  box.style.left = `${Math.max(0, (width - kClientWidth * scale) / 2)}px`;
  document.documentElement.style.setProperty("--scale", scale);
}
addEventListener("resize", fitToWindow);
compareWindow.addEventListener("close", () => fitToWindow());
fitToWindow();
