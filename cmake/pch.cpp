// The shared precompiled header's own unit: the libraries reuse what it builds.
