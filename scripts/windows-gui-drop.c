/* Drops one file on an X window the way a file manager does, by the XDND
 * protocol, for the drive of the window programs under Wine
 * (scripts/windows-gui-check.sh): Wine turns the drop into the WM_DROPFILES
 * message that a drop from Explorer brings on Windows.
 *
 *   windows-gui-drop WINDOW_ID FILE
 *
 * WINDOW_ID is the X window (as xdotool prints it); the file is dropped at
 * its middle. FILE is an absolute Linux path, UTF-8. Exit status 0 when the
 * window took the drop and said it was done, 1 when it refused it or did
 * not answer within 20 s, 2 on wrong use. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

enum { kXdndVersion = 5, kTimeoutSeconds = 20 };

static Display* display;
static Window source;
static Atom xdndAware, xdndSelection, xdndEnter, xdndPosition, xdndStatus, xdndDrop, xdndFinished, xdndLeave,
    xdndActionCopy, uriList;

/* The file as a text/uri-list: file://PATH with every byte outside the
 * unreserved set written %XX, ending in CR LF. */
static char* uriOf(const char* path)
{
    static const char unreserved[] = "-._~/";
    char* uri = malloc(strlen("file://") + 3 * strlen(path) + 3);
    char* end = uri + sprintf(uri, "file://");
    for (const unsigned char* c = (const unsigned char*)path; *c; ++c) {
        if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || strchr(unreserved, *c))
            *end++ = (char)*c;
        else
            end += sprintf(end, "%%%02X", *c);
    }
    strcpy(end, "\r\n");
    return uri;
}

static void sendMessage(Window target, Atom type, long l1, long l2, long l3, long l4)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)source;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

/* Hands the file's URI to whoever asks for the drag's data. */
static void answerRequest(const XSelectionRequestEvent* request, const char* uri)
{
    XEvent reply;
    memset(&reply, 0, sizeof reply);
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request->requestor;
    reply.xselection.selection = request->selection;
    reply.xselection.target = request->target;
    reply.xselection.time = request->time;
    reply.xselection.property = None;
    if (request->selection == xdndSelection && request->target == uriList) {
        const Atom property = request->property != None ? request->property : request->target;
        XChangeProperty(display, request->requestor, property, uriList, 8, PropModeReplace,
                        (const unsigned char*)uri, (int)strlen(uri));
        reply.xselection.property = property;
    }
    XSendEvent(display, request->requestor, False, NoEventMask, &reply);
    XFlush(display);
}

/* Waits for the client message `type` from the target, answering requests
 * for the data meanwhile; 0 when none came in time. */
static int awaitMessage(Atom type, const char* uri, XClientMessageEvent* message)
{
    const time_t deadline = time(NULL) + kTimeoutSeconds;
    while (time(NULL) < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest)
                answerRequest(&event.xselectionrequest, uri);
            else if (event.type == ClientMessage && event.xclient.message_type == type) {
                *message = event.xclient;
                return 1;
            }
        }
        fd_set descriptors;
        FD_ZERO(&descriptors);
        FD_SET(ConnectionNumber(display), &descriptors);
        struct timeval wait = {0, 100000};
        select(ConnectionNumber(display) + 1, &descriptors, NULL, NULL, &wait);
    }
    return 0;
}

/* The window that takes drops at root position (x, y): the first one from
 * the root down that declares XdndAware. */
static Window dropTargetAt(int x, int y)
{
    const Window root = DefaultRootWindow(display);
    Window window = root;
    for (;;) {
        Atom type;
        int format;
        unsigned long count, left;
        unsigned char* data = NULL;
        if (window != root
            && XGetWindowProperty(display, window, xdndAware, 0, 1, False, AnyPropertyType, &type, &format, &count,
                                  &left, &data)
                == Success
            && type != None) {
            XFree(data);
            return window;
        }
        int childX, childY;
        Window child = None;
        XTranslateCoordinates(display, root, window, x, y, &childX, &childY, &child);
        if (child == None)
            return None;
        window = child;
    }
}

int main(int argc, char** argv)
{
    if (argc != 3 || argv[2][0] != '/')
        return 2;
    display = XOpenDisplay(NULL);
    if (!display)
        return 2;
    xdndAware = XInternAtom(display, "XdndAware", False);
    xdndSelection = XInternAtom(display, "XdndSelection", False);
    xdndEnter = XInternAtom(display, "XdndEnter", False);
    xdndPosition = XInternAtom(display, "XdndPosition", False);
    xdndStatus = XInternAtom(display, "XdndStatus", False);
    xdndDrop = XInternAtom(display, "XdndDrop", False);
    xdndFinished = XInternAtom(display, "XdndFinished", False);
    xdndLeave = XInternAtom(display, "XdndLeave", False);
    xdndActionCopy = XInternAtom(display, "XdndActionCopy", False);
    uriList = XInternAtom(display, "text/uri-list", False);
    char* uri = uriOf(argv[2]);

    const Window root = DefaultRootWindow(display);
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return 2;
    int x, y;
    Window child;
    XTranslateCoordinates(display, window, root, attributes.width / 2, attributes.height / 2, &x, &y, &child);
    const Window target = dropTargetAt(x, y);
    if (target == None) {
        fprintf(stderr, "windows-gui-drop: no window at %d,%d takes drops\n", x, y);
        return 1;
    }

    source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, xdndSelection, source, CurrentTime);
    sendMessage(target, xdndEnter, (long)kXdndVersion << 24, (long)uriList, None, None);
    sendMessage(target, xdndPosition, 0, ((long)x << 16) | y, CurrentTime, (long)xdndActionCopy);
    XClientMessageEvent status;
    if (!awaitMessage(xdndStatus, uri, &status) || !(status.data.l[1] & 1)) {
        sendMessage(target, xdndLeave, 0, 0, 0, 0);
        fprintf(stderr, "windows-gui-drop: the window did not accept the file\n");
        return 1;
    }
    sendMessage(target, xdndDrop, 0, CurrentTime, 0, 0);
    XClientMessageEvent finished;
    if (!awaitMessage(xdndFinished, uri, &finished)) {
        fprintf(stderr, "windows-gui-drop: the window did not finish the drop\n");
        return 1;
    }
    XCloseDisplay(display);
    return 0;
}
