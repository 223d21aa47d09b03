// This Qt version refuses fetch() on the reader's own schemes (memory mode's
// pseudo-site, folder mode's folder site), while XMLHttpRequest works.
// Requests for the eBook's own addresses are therefore made with
// XMLHttpRequest and answered as a fetch() Response.
(function () {
    const own = ['ebook:', 'ebookfolder:'];
    if (own.indexOf(location.protocol) < 0 || !window.fetch || window.fetch.ebookOwn)
        return;
    const original = window.fetch.bind(window);
    const ownFetch = function (input, init) {
        let url;
        try {
            const text = input instanceof Request ? input.url : String(input);
            url = new URL(text, document.baseURI);
        } catch (e) {
            return original(input, init);
        }
        if (url.protocol !== location.protocol)
            return original(input, init);
        const method = (init && init.method) || (input instanceof Request ? input.method : 'GET');
        return new Promise(function (resolve, reject) {
            const request = new XMLHttpRequest();
            request.open(method, url.href);
            request.responseType = 'arraybuffer';
            request.onload = function () {
                const type = request.getResponseHeader('Content-Type');
                resolve(new Response(request.response, {
                    status: request.status || 200,
                    statusText: request.statusText || 'OK',
                    headers: type ? {'Content-Type': type} : {},
                }));
            };
            request.onerror = function () { reject(new TypeError('Failed to fetch')); };
            request.send((init && init.body) || null);
        });
    };
    ownFetch.ebookOwn = true;
    window.fetch = ownFetch;
})();
