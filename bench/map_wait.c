/* Starts a program and reports how long it took until its first top-level window was mapped, and the
 * program's resident memory at that moment.
 *
 *   map_wait [--min-size WxH] [--timeout SECONDS] -- PROGRAM [ARGS...]
 *   map_wait --ready        (waits up to 10 s until $DISPLAY takes connections)
 *
 * Watches the root window of $DISPLAY for MapNotify (SubstructureNotify), takes the start instant just
 * before fork(), execs the program in the child, and at the first MapNotify of a top-level window at
 * least WxH large (default 100x100, so that toolkit helper windows do not count) prints one line
 *
 *   map_ms=12.345 rss_kb=45678 cpu_ms=10.123
 *
 * (cpu_ms: on-CPU time of all its threads until then)
 * then kills the program. Exit status 0 on success, 1 on error or timeout. With no window manager
 * running (a bare Xvfb), the program's windows are direct children of the root window. */
#define _GNU_SOURCE
#include <xcb/xcb.h>

#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static long rss_kb(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, "VmRSS:", 6) == 0) {
            kb = strtol(line + 6, NULL, 10);
            break;
        }
    }
    fclose(f);
    return kb;
}

/* On-CPU time of all the program's threads so far, from the scheduler's accounting; steadier than the
 * elapsed time on a busy machine. */
static double cpu_ms(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* dir = opendir(path);
    if (!dir)
        return -1;
    double ns = 0;
    struct dirent* entry;
    while ((entry = readdir(dir)) != NULL) {
        if (entry->d_name[0] == '.')
            continue;
        char stat[320];
        snprintf(stat, sizeof stat, "/proc/%d/task/%s/schedstat", (int)pid, entry->d_name);
        FILE* f = fopen(stat, "r");
        unsigned long long run = 0;
        if (f) {
            if (fscanf(f, "%llu", &run) == 1)
                ns += (double)run;
            fclose(f);
        }
    }
    closedir(dir);
    return ns / 1e6;
}

static void usage(void) {
    fprintf(stderr, "usage: map_wait [--min-size WxH] [--timeout SECONDS] -- PROGRAM [ARGS...]\n");
    exit(1);
}

static void finish(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
}

int main(int argc, char** argv) {
    unsigned min_w = 100, min_h = 100;
    double timeout_s = 20;
    if (argc == 2 && strcmp(argv[1], "--ready") == 0) {
        for (int tries = 0; tries < 200; ++tries) {
            xcb_connection_t* probe = xcb_connect(NULL, NULL);
            const int ok = !xcb_connection_has_error(probe);
            xcb_disconnect(probe);
            if (ok)
                return 0;
            usleep(50 * 1000);
        }
        fprintf(stderr, "map_wait: the X server at DISPLAY=%s does not answer\n", getenv("DISPLAY"));
        return 1;
    }
    int i = 1;
    for (; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        } else if (strcmp(argv[i], "--min-size") == 0 && i + 1 < argc) {
            if (sscanf(argv[++i], "%ux%u", &min_w, &min_h) != 2)
                usage();
        } else if (strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            timeout_s = atof(argv[++i]);
        } else {
            usage();
        }
    }
    if (i >= argc)
        usage();

    xcb_connection_t* conn = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(conn)) {
        fprintf(stderr, "map_wait: cannot connect to the X server (DISPLAY=%s)\n", getenv("DISPLAY"));
        return 1;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* err =
        xcb_request_check(conn, xcb_change_window_attributes_checked(conn, root, XCB_CW_EVENT_MASK, &mask));
    if (err) {
        fprintf(stderr, "map_wait: cannot watch the root window (error %d)\n", err->error_code);
        return 1;
    }

    const double start = now_ms();
    pid_t child = fork();
    if (child < 0) {
        perror("map_wait: fork");
        return 1;
    }
    if (child == 0) {
        close(xcb_get_file_descriptor(conn));
        execvp(argv[i], argv + i);
        fprintf(stderr, "map_wait: cannot run %s: %s\n", argv[i], strerror(errno));
        _exit(127);
    }

    const double deadline = start + timeout_s * 1e3;
    struct pollfd pfd = {.fd = xcb_get_file_descriptor(conn), .events = POLLIN};
    for (;;) {
        xcb_generic_event_t* ev;
        while ((ev = xcb_poll_for_event(conn)) != NULL) {
            if ((ev->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const double mapped = now_ms();
                // Freeze the program so that its memory is read as it was at the map.
                kill(child, SIGSTOP);
                const long kb = rss_kb(child);
                const double cpu = cpu_ms(child);
                xcb_map_notify_event_t* map = (xcb_map_notify_event_t*)ev;
                xcb_get_geometry_reply_t* geo =
                    xcb_get_geometry_reply(conn, xcb_get_geometry(conn, map->window), NULL);
                const int big = geo && geo->width >= min_w && geo->height >= min_h;
                free(geo);
                if (!big)
                    kill(child, SIGCONT);
                if (big) {
                    printf("map_ms=%.3f rss_kb=%ld cpu_ms=%.3f\n", mapped - start, kb, cpu);
                    fflush(stdout);
                    free(ev);
                    finish(child);
                    xcb_disconnect(conn);
                    return 0;
                }
            }
            free(ev);
        }
        if (xcb_connection_has_error(conn)) {
            fprintf(stderr, "map_wait: lost the X connection\n");
            finish(child);
            return 1;
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "map_wait: %s ended before mapping a window\n", argv[i]);
            return 1;
        }
        const double left = deadline - now_ms();
        if (left <= 0) {
            fprintf(stderr, "map_wait: no window mapped within %.1f s\n", timeout_s);
            finish(child);
            return 1;
        }
        poll(&pfd, 1, left < 50 ? (int)left + 1 : 50);
    }
}
