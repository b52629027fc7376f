#pragma once
#include <QString>

// The maker's web pages the program opens: "qvl.ini" beside the program, section
// [Web], keys Home, Notice, Apply and Enquiry, with the maker's addresses as defaults.
namespace MakerPages {
QString home();
QString notice();
QString apply();
QString enquiry();
}
