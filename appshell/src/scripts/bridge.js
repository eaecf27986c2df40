// The shell's command bridge: window.__APPSHELL__.invoke(cmd, args) posts the call to the
// bridge's request scheme with this launch's key and returns a promise of the reply. It runs
// in the main frame before any page script, so the references it keeps (fetch above all) are
// the browser's own: a page that later wraps fetch never sees a request carrying the key.
// Frames do not get this script, and so have no key. The objects that carry the key have no
// prototype: the engine reads the request's options by property lookup, and a getter or setter
// the page put on Object.prototype would otherwise be called with them.
(function () {
  'use strict';
  var key = '__APPSHELL_BRIDGE_KEY__';
  var post = window.fetch.bind(window);
  var stringify = JSON.stringify;
  var encode = encodeURIComponent;
  var isView = ArrayBuffer.isView;
  var callbacks = new Map();
  var nextCallback = 1;

  function request(cmd, args) {
    var headers = { __proto__: null, 'Appshell-Invoke-Key': key };
    if (args instanceof ArrayBuffer || isView(args)) {
      headers['Content-Type'] = 'application/octet-stream';
      return { __proto__: null, method: 'POST', headers: headers, body: args };
    }
    headers['Content-Type'] = 'application/json';
    return {
      __proto__: null,
      method: 'POST',
      headers: headers,
      body: stringify(args === undefined ? {} : args)
    };
  }

  function invoke(cmd, args) {
    return new Promise(function (resolve, reject) {
      var init;
      try {
        init = request(cmd, args);
      } catch (e) {
        reject(String(e));
        return;
      }
      post('appshell-ipc://localhost/' + encode(String(cmd)), init)
        .then(function (response) {
          return response.json();
        })
        .then(
          function (answer) {
            if (answer && answer.ok === true) resolve(answer.value);
            else reject(answer && typeof answer.error === 'string' ? answer.error : 'invalid answer');
          },
          function (error) {
            reject(String(error));
          }
        );
    });
  }

  // Events reach the page as a call of dispatch with the id that callback() gave the listener.
  function callback(fn) {
    var id = nextCallback++;
    callbacks.set(id, fn);
    return id;
  }

  function dispatch(id, event) {
    var fn = callbacks.get(id);
    if (typeof fn === 'function') fn(event);
  }

  Object.defineProperty(window, '__APPSHELL__', {
    value: Object.freeze({ invoke: invoke, callback: callback, dispatch: dispatch }),
    writable: false,
    configurable: false,
    enumerable: false
  });
})();
