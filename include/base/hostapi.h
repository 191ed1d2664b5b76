// Export marker of the host stand-in library.
#pragma once

#if defined(ZQ_HOST_BUILD)
#define HOST_API __attribute__((visibility("default")))
#else
#define HOST_API
#endif
