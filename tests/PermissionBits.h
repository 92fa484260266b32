#pragma once

#include <initializer_list>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace modulix_test
{

/** Makes this thread's file access obey the permission bits also when it runs as
    root: the capabilities that override them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH)
    leave its effective set, and its permitted set, which access() looks at, so that
    a folder of mode 644 can be listed but not entered, as for any user. For good:
    meant for a child process that ends with the test. False when they could not be
    dropped. */
inline bool obeyPermissionBits()
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};

    if (::syscall (SYS_capget, &header, data) != 0)
        return false;

    for (const unsigned capability : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH })
    {
        data[capability / 32].effective &= ~(1u << (capability % 32));
        data[capability / 32].permitted &= ~(1u << (capability % 32));
    }

    return ::syscall (SYS_capset, &header, data) == 0;
}

} // namespace modulix_test
