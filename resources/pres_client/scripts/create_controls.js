// Buttons of the control page, built from the connection's user list; each tap posts a command.
function get_list() {
    fetch("vosk/get_user_list")
        .then(function (response) { return response.json(); })
        .then(function (lists) {
            lists = lists || {};
            if (lists.win_list) {
                generate_win_buttons(lists.win_list);
            }
            var tables = [
                ["jump_list", "jump-positions-list"],
                ["move_list", "move-positions-list"],
                ["slowmo_list", "slowmo-positions-list"]
            ];
            for (var i = 0; i < tables.length; i++) {
                var items = lists[tables[i][0]];
                if (items && items.length > 0) {
                    generate_dynamic_button(tables[i][1], items);
                } else {
                    console.log("No commands for the given user");
                }
            }
        })
        .catch(function (error) { console.log(error); });
}

function make_button(label, classes) {
    var button = document.createElement("button");
    button.className = classes;
    button.textContent = label;
    return button;
}

function generate_win_buttons(win_buttons) {
    var windows = document.getElementById("windows");
    win_buttons.forEach(function (name) {
        var label = document.createElement("span");
        label.className = "w3-btn button-width button-font tablinks";
        label.style.background = "#3d3d3d";
        label.style.color = "#ffffff";
        label.textContent = name;
        windows.appendChild(label);
        windows.appendChild(document.createElement("br"));
        windows.appendChild(document.createElement("br"));
        var prev = make_button("Prev", "w3-btn button-width button-font");
        prev.onclick = function () { win_click(name, "Prev"); };
        windows.appendChild(prev);
        windows.appendChild(document.createTextNode("\u00a0\u00a0"));
        var next = make_button("Next", "w3-btn button-width button-font tablinks");
        next.onclick = function () { win_click(name, "Next"); };
        windows.appendChild(next);
        windows.appendChild(document.createElement("br"));
        windows.appendChild(document.createElement("br"));
    });
}

function post_json(address, body) {
    fetch(address, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify(body)
    }).catch(function (error) { console.log(error); });
}

function win_click(win_name, command) {
    post_json("vosk/add_win_control", { "win_name": win_name, "command": command });
}

function dynamic_btn_click(index, command) {
    post_json("vosk/add_current_control", { "index": index, "command": command });
}

function generate_dynamic_button(element_name, position_list) {
    var table = document.getElementById(element_name);
    // A window narrower than one button still gets one button per row.
    var per_row = Math.max(1, Math.floor(window.innerWidth / 150));
    var row = null;
    position_list.forEach(function (item, position) {
        if (position % per_row === 0) {
            row = table.insertRow(-1);
        }
        var button = make_button(item.substring(5), "w3-btn button-width button-font");
        button.id = item;
        button.style.background = "#3d3d3d";
        button.style.color = "#ffffff";
        button.onclick = function () { dynamic_btn_click(position, item); };
        row.insertCell(-1).appendChild(button);
    });
}
