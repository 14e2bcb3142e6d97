// LeakSanitizer scans and names only the libraries mapped when it reports, at
// exit. A library that was opened and closed on the way (a sound plugin
// while devices are probed, and what it pulled in) leaves what its start-up
// allocated unreachable and its frames "<unknown module>", which no
// suppression of this toolchain's sanitizers can match. A fuzz program
// therefore keeps every library it opens: the linker exports this definition,
// which the libraries' own calls then reach.
extern "C" int dlclose(void *)
{
    return 0;
}
