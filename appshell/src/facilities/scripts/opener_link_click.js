// Links meant for another browsing context (target "_blank", or opened with Control or Shift)
// go to the user's browser through the opener instead of the webview. The command's answer is
// not awaited; a refusal stays a rejected promise of the page, where its own reporting sees it.
(function () {
  var kSchemes = ['http:', 'https:', 'mailto:', 'tel:'];

  function anchorOnPath(event) {
    var path = event.composedPath();
    for (var i = 0; i < path.length; i++) {
      var node = path[i];
      if (node && typeof node.tagName === 'string' && node.tagName.toUpperCase() === 'A') {
        return node;
      }
    }
    return null;
  }

  function targetOf(anchor) {
    if (anchor.hasAttribute('target')) return anchor.getAttribute('target');
    var base = document.querySelector('base[target]');
    return base ? base.getAttribute('target') : '';
  }

  function schemeOf(address) {
    try {
      return new URL(address).protocol;
    } catch (e) {
      return '';
    }
  }

  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var anchor = anchorOnPath(event);
    if (!anchor) return;
    var address = typeof anchor.href === 'string' ? anchor.href : '';
    if (!address) return;
    if (targetOf(anchor) !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    if (kSchemes.indexOf(schemeOf(address)) < 0) return;
    event.preventDefault();
    var bridge = window.__APPSHELL__;
    if (bridge && typeof bridge.invoke === 'function') {
      bridge.invoke('plugin:opener|open_url', { url: address });
    }
  });
})();
