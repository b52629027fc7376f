#pragma once
#include <QString>
#include <vector>

// "qvl.ini" beside the program: the settings of a program folder that a user may
// edit. Section [Database], keys User and Password: the Firebird account the
// program connects with. Section [Web], keys Home, Notice, Apply and Enquiry: the
// maker's pages the program opens. A missing or empty key reads as its default.
namespace ProgramIni {
struct Key {
    const char* key;        // "Section/Name"
    const char* fallback;   // the default
    const char* note;       // the comment written above it
};
QString fileName();
// The file of the current program folder.
QString path();
// Every key with its default, in the order the file lists them.
const std::vector<Key>& keys();
// The key's value in the current program folder's file, or its default.
QString value(const char* key);
// Writes a new file holding every key with its default; false when it cannot be written.
bool writeDefaults(const QString& path);
}
