/* Loaded into the serial terminals the peers benchmark compares with. A pseudo-terminal has no
 * modem lines, and both terminals close the port when asking for them fails; a real adapter
 * answers. Here a pseudo-terminal answers too: lines asked for read CTS, DSR and CD up, lines set
 * are accepted. Every other request goes to the system unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <unistd.h>

typedef int (*ioctl_function)(int, unsigned long, void*);

int ioctl(int fd, unsigned long request, ...)
{
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);

    static ioctl_function system_ioctl;
    if (!system_ioctl)
        system_ioctl = (ioctl_function)dlsym(RTLD_NEXT, "ioctl");
    int result = system_ioctl(fd, request, argument);
    if (result == 0 || errno != ENOTTY || !isatty(fd))
        return result;
    switch (request) {
    case TIOCMGET:
        *(int*)argument = TIOCM_CTS | TIOCM_DSR | TIOCM_CD;
        return 0;
    case TIOCMSET:
    case TIOCMBIS:
    case TIOCMBIC:
        return 0;
    default:
        return result;
    }
}
