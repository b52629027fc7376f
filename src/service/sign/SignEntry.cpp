// The entry of the signing module: its table of functions.
#include "service/SignModule.h"
#include "service/sign/CertCrypto.h"

#include <QtGlobal>

namespace {

const SignModule::Functions kFunctions{
    &CertCrypto::ready,
    &CertCrypto::list,
    &CertCrypto::decryptKey,
    &CertCrypto::identityMatches,
    &CertCrypto::sign,
    &CertCrypto::verifySignedXml,
};

}

extern "C" Q_DECL_EXPORT const void* qvl_sign_entry(int version)
{
    return version == SignModule::kVersion ? &kFunctions : nullptr;
}
