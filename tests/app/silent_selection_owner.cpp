// SPDX-License-Identifier: MIT
// Takes the clipboard and the primary selection of the X server named by DISPLAY and never
// answers a request for their contents, as a hung program that owns them would. Prints "owner"
// once it owns both, then waits until it is ended.
//
//   silent_selection_owner           as above
//   silent_selection_owner vanish    answers which formats it offers (text), then ends at the
//                                    first request for the text itself, without answering it
//   silent_selection_owner tell      as the first, and prints "request" and the name of the
//                                    format asked for on a line of its own for each request,
//                                    and "cleared" and the selection's name when another
//                                    program takes the clipboard or the selection
//   silent_selection_owner offer N   as "tell", but answers: the formats it offers are
//                                    UTF8_STRING and N atoms that the server never made, and
//                                    the text in UTF8_STRING is "offered"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    if (!reply)
        std::exit(1);
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool vanish = argc > 1 && std::strcmp(argv[1], "vanish") == 0;
    const bool offer = argc > 2 && std::strcmp(argv[1], "offer") == 0;
    const bool tell = offer || (argc > 1 && std::strcmp(argv[1], "tell") == 0);
    const unsigned long bogus = offer ? std::strtoul(argv[2], nullptr, 10) : 0;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    for (const xcb_atom_t selection :
         {internAtom(connection, "CLIPBOARD"), static_cast<xcb_atom_t>(XCB_ATOM_PRIMARY)}) {
        xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, selection), nullptr);
        if (!owner || owner->owner != window)
            return 1;
        std::free(owner);
    }
    std::puts("owner");
    std::fflush(stdout);
    const xcb_atom_t targets = internAtom(connection, "TARGETS");
    const xcb_atom_t utf8 = internAtom(connection, "UTF8_STRING");
    // Every request is read and dropped, unless this owner answers what it offers.
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        if (tell && (event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
            const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            xcb_get_atom_name_reply_t* name = xcb_get_atom_name_reply(
                connection, xcb_get_atom_name(connection, request->target), nullptr);
            if (name) {
                std::printf("request %.*s\n", xcb_get_atom_name_name_length(name),
                            xcb_get_atom_name_name(name));
                std::free(name);
            }
            std::fflush(stdout);
        }
        if (tell && (event->response_type & 0x7f) == XCB_SELECTION_CLEAR) {
            const auto* clear = reinterpret_cast<xcb_selection_clear_event_t*>(event);
            std::puts(clear->selection == XCB_ATOM_PRIMARY ? "cleared PRIMARY"
                                                           : "cleared CLIPBOARD");
            std::fflush(stdout);
        }
        if (vanish && (event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
            const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            if (request->target != targets)
                return 0;
            const xcb_atom_t offered[] = {targets, utf8};
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor,
                                request->property, XCB_ATOM_ATOM, 32, 2, offered);
            xcb_selection_notify_event_t notify {};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = request->property;
            xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&notify));
            xcb_flush(connection);
        }
        if (offer && (event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
            const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            xcb_selection_notify_event_t notify {};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = XCB_NONE;
            if (request->target == targets) {
                // Atoms are 29 bits wide and a server makes them from 1 up: these are unknown.
                std::vector<xcb_atom_t> offered {targets, utf8};
                for (unsigned long i = 0; i < bogus; ++i)
                    offered.push_back(static_cast<xcb_atom_t>(0x1f000000u + i));
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor,
                                    request->property, XCB_ATOM_ATOM, 32,
                                    static_cast<uint32_t>(offered.size()), offered.data());
                notify.property = request->property;
            } else if (request->target == utf8) {
                static const char kText[] = "offered";
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor,
                                    request->property, utf8, 8, sizeof kText - 1, kText);
                notify.property = request->property;
            }
            xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&notify));
            xcb_flush(connection);
        }
        std::free(event);
    }
    return 0;
}
