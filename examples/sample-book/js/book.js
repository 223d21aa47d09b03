// Small touches for the sample book: a reading-time note and notes that fold.
(function () {
    function readingTime() {
        var words = document.body.innerText.split(/\s+/).length;
        var han = (document.body.innerText.match(/[\u4e00-\u9fff]/g) || []).length;
        var minutes = Math.max(1, Math.round(words / 200 + han / 400));
        var place = document.getElementById("reading-time");
        if (place) {
            place.textContent = place.getAttribute("data-label").replace("%d", minutes);
        }
    }
    function foldingNotes() {
        var buttons = document.querySelectorAll("button[data-note]");
        Array.prototype.forEach.call(buttons, function (button) {
            button.addEventListener("click", function () {
                var note = document.getElementById(button.getAttribute("data-note"));
                note.classList.toggle("hidden");
            });
        });
    }
    document.addEventListener("DOMContentLoaded", function () {
        readingTime();
        foldingNotes();
    });
})();
