/* Windows build only: runs a program and writes its exit status to a file.
 *
 *   wineexitstatus <status file> <program> [args...]
 *
 * wine-run.sh reads the file: a status that wine alone reports can be 0 for a
 * program whose wineserver went away before it finished. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

/* Appends one argument, quoted as CommandLineToArgvW reads it back. */
static void appendArg(wchar_t *out, const wchar_t *arg)
{
    wchar_t *p = out + wcslen(out);
    if (p != out)
        *p++ = L' ';
    if (*arg && !wcspbrk(arg, L" \t\n\v\"")) {
        wcscpy(p, arg);
        return;
    }
    *p++ = L'"';
    for (;;) {
        size_t backslashes = 0;
        while (*arg == L'\\') {
            ++arg;
            ++backslashes;
        }
        if (!*arg) {
            for (size_t i = 0; i < backslashes * 2; ++i)
                *p++ = L'\\';
            break;
        }
        if (*arg == L'"') {
            for (size_t i = 0; i < backslashes * 2 + 1; ++i)
                *p++ = L'\\';
        } else {
            for (size_t i = 0; i < backslashes; ++i)
                *p++ = L'\\';
        }
        *p++ = *arg++;
    }
    *p++ = L'"';
    *p = 0;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc < 3) {
        fwprintf(stderr, L"usage: wineexitstatus <status file> <program> [args...]\n");
        return 2;
    }
    size_t size = 1;
    for (int i = 2; i < argc; ++i)
        size += wcslen(argv[i]) * 2 + 3;
    wchar_t *commandLine = calloc(size, sizeof(wchar_t));
    if (!commandLine)
        return 2;
    for (int i = 2; i < argc; ++i)
        appendArg(commandLine, argv[i]);

    STARTUPINFOW startup;
    PROCESS_INFORMATION process;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    if (!CreateProcessW(NULL, commandLine, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process)) {
        fwprintf(stderr, L"wineexitstatus: cannot start %ls (error %lu)\n", argv[2], GetLastError());
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    free(commandLine);

    FILE *status = _wfopen(argv[1], L"w");
    if (!status)
        return 2;
    fprintf(status, "%lu\n", (unsigned long)code);
    fclose(status);
    return (int)code;
}
