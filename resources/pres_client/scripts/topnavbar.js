// Top navigation bar of the site theme; pages without the bar or the side panel are unaffected.
function myFunction() {
    var bar = document.getElementById("myTopnav");
    if (!bar) return;
    if (bar.className === "topnav") {
        bar.className += " responsive";
    } else {
        bar.className = "topnav";
    }
}

function openNav() {
    var panel = document.getElementById("mobile-nav");
    if (panel) panel.style.width = "100%";
}

function closeNav() {
    var panel = document.getElementById("mobile-nav");
    if (panel) panel.style.width = "0%";
}

var navbar = document.getElementById("myTopnav");
var sticky = navbar ? navbar.offsetTop : 0;

function stickyFunction() {
    if (!navbar) return;
    if (window.pageYOffset >= sticky) {
        navbar.classList.add("sticky");
    } else {
        navbar.classList.remove("sticky");
    }
}

window.onscroll = function () { stickyFunction(); };
