(function () {
  'use strict';
  // Reports what goes wrong in the page to the journal through debug_log. Nothing here may
  // change what the page's own code sees: every report is made inside a try, and the wrapped
  // functions hand back the originals' results and failures untouched.
  var limit = 500;

  // The bridge is looked up at each report: a page without it, or one where debug_log is
  // refused, sends nothing and sees nothing. A refused report is caught here, so it never
  // surfaces as an unhandled rejection that would be reported in turn.
  function send(kind, detail) {
    try {
      var bridge = window.__APPSHELL__;
      if (!bridge || typeof bridge.invoke !== 'function') return;
      var pending = bridge.invoke('debug_log', { kind: kind, detail: String(detail).slice(0, limit) });
      if (pending && typeof pending.then === 'function') pending.then(null, function () {});
    } catch (e) {}
  }

  // A value's non-empty message when it has one, else the value as text.
  function describe(value) {
    if (typeof value === 'string') return value;
    if (value !== null && value !== undefined && value.message !== undefined && value.message !== null) {
      var message = String(value.message);
      if (message !== '') return message;
    }
    return String(value);
  }

  function report(kind, detail) {
    try {
      send(kind, detail());
    } catch (e) {}
  }

  // Bubbling phase: uncaught script errors reach the window, failed image or script loads do not.
  window.addEventListener('error', function (event) {
    report('page', function () {
      return (event.message || 'erreur') + ' ' + (event.filename || '');
    });
  });

  window.addEventListener('unhandledrejection', function (event) {
    report('page', function () {
      return 'promesse ' + describe(event.reason);
    });
  });

  var pageConsole = window.console;
  var consoleError = pageConsole.error;
  pageConsole.error = function () {
    var args = arguments;
    report('console', function () {
      var text = '';
      for (var i = 0; i < args.length; i++) text += (i ? ' ' : '') + describe(args[i]);
      return text;
    });
    return consoleError.apply(pageConsole, arguments);
  };

  if (typeof window.fetch === 'function') {
    var pageFetch = window.fetch;
    window.fetch = function (input) {
      var address = '';
      try {
        address = String(typeof input === 'string' ? input : (input && input.url) || '');
      } catch (e) {}
      return pageFetch.apply(this, arguments).then(
        function (response) {
          if (response.status >= 400) send('http', response.status + ' ' + address);
          return response;
        },
        function (reason) {
          report('http', function () {
            return '\u00e9chec ' + address + ' ' + describe(reason);
          });
          throw reason;
        }
      );
    };
  }

  // Statuses of loads the page did not make through fetch (its document, images, scripts),
  // those before this script ran included.
  try {
    var observer = new PerformanceObserver(function (list) {
      list.getEntries().forEach(function (entry) {
        if (entry.responseStatus >= 400) send('http', entry.responseStatus + ' ' + entry.name);
      });
    });
    observer.observe({ type: 'resource', buffered: true });
    observer.observe({ type: 'navigation', buffered: true });
  } catch (e) {}

  var pageHistory = window.history;
  var pushState = pageHistory.pushState;
  pageHistory.pushState = function (state, title, address) {
    if (address !== undefined && address !== null && address !== '') send('route', address);
    return pushState.apply(pageHistory, arguments);
  };
})();
