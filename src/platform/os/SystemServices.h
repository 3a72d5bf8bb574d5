#pragma once
// Stand-ins for the Windows services the program asks for: executable
// path, file version, environment variables, temporary and system folders.

#include <QString>
#include <array>

namespace os {

// Full path of the running executable (/proc/self/exe).
QString executablePath();

// The program's file version: the SIOPS_VERSION fixed at build time, as
// four numbers (missing parts are 0).
std::array<quint16, 4> fileVersion();

// Value of an environment variable; empty when unset or empty.
QString environmentVariable(const QString &name);

// Native path separator: "\" on Windows, "/" elsewhere.
QString pathSeparator();

// The temporary folder, ending in the path separator.
QString tempFolder();

// Counterpart of the Windows system folder: the folder of the system's
// shared libraries, ending in the path separator.
QString systemFolder();

// Creates a folder with all missing parents; true when it exists afterwards.
bool forceDirectories(const QString &path);

// Copies a file; false when the destination exists and `failIfExists`, or on any failure.
bool copyFile(const QString &from, const QString &to, bool failIfExists);

}  // namespace os
