// The CA bundle of the build machine, kept in the program for when no system store is found.
__asm__(".section .rodata\n"
        ".global velmor_sdk_ca_bundle\n"
        "velmor_sdk_ca_bundle:\n"
        ".incbin \"" VELMOR_CA_BUNDLE "\"\n"
        ".global velmor_sdk_ca_bundle_end\n"
        "velmor_sdk_ca_bundle_end:\n"
        ".byte 0\n"
        ".previous\n");
