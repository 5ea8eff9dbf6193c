/*
 * Makes a P-256 key and a certificate signed with that same key, then writes both as PEM files for
 * the HTTPS form of TestServer. The OpenSSL objects and the output file sit in unique_ptrs with
 * matching free functions, so a throw on the way releases them.
 */
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "platform/testing/TestServer.h"

namespace platform {

namespace {

template <auto Free>
struct Freer {
    template <typename T>
    void operator()(T* object) const {
        Free(object);
    }
};

void writePem(const std::filesystem::path& file, const std::function<int(std::FILE*)>& write) {
    std::unique_ptr<std::FILE, Freer<std::fclose>> out(std::fopen(file.c_str(), "w"));
    if (!out || write(out.get()) != 1) throw std::runtime_error("test identity: cannot write " + file.string());
}

}  // namespace

TlsIdentity TlsIdentity::selfSigned(const std::filesystem::path& folder) {
    std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY_free>> key(EVP_EC_gen("P-256"));
    std::unique_ptr<X509, Freer<X509_free>> certificate(X509_new());
    if (!key || !certificate) throw std::runtime_error("test identity: OpenSSL could not make a key");
    // X.509 counts versions from zero, so 2 means version 3.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
    // Valid for 86400 seconds, one day, from its creation.
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // An issuer equal to the subject marks the certificate as self-issued. Like the fields above,
    // it must be set before signing, because the signature covers it.
    X509_set_issuer_name(certificate.get(), name);
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0) {
        throw std::runtime_error("test identity: cannot sign the certificate");
    }
    TlsIdentity identity{folder / "server-certificate.pem", folder / "server-key.pem"};
    writePem(identity.certificate, [&](std::FILE* out) { return PEM_write_X509(out, certificate.get()); });
    writePem(identity.privateKey, [&](std::FILE* out) {
        // No cipher is given, so the key is stored unencrypted and loads without a passphrase.
        return PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return identity;
}

}  // namespace platform
