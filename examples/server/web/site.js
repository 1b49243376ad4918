// Says on the page what loaded: jQuery, Bootstrap's script and its CSS, Font Awesome's CSS and
// its font, each by what it does.
(function () {
  var loaded = [];
  if (window.jQuery) loaded.push('jquery');
  if (window.jQuery && typeof jQuery.fn.modal === 'function') loaded.push('bootstrap-js');
  var hidden = document.getElementById('hidden-by-bootstrap');
  if (getComputedStyle(hidden).display === 'none') loaded.push('bootstrap-css');
  var icon = document.getElementById('icon');
  if (getComputedStyle(icon).fontFamily.indexOf('FontAwesome') >= 0) loaded.push('font-awesome-css');
  if (getComputedStyle(document.getElementById('loaded')).fontWeight === '700') loaded.push('site-css');
  document.fonts.load('1em FontAwesome').then(function (fonts) {
    if (fonts.length > 0) loaded.push('font-awesome-font');
  }).finally(function () {
    document.getElementById('loaded').textContent = 'loaded: ' + loaded.join(' ');
  });
})();
