/*
 * Keeps a set of switches behind one mutex so that any thread can read or change them. Plain
 * getters and setters act on the instance they are called on, through two small templates that do
 * the locking. The combined queries consult the shared instance and treat diagnosis mode as a
 * master switch: another switch counts only while that mode is on.
 */
#pragma once
// Diagnosis switches. Nothing in the kit sets them, so every query answers NO or nothing.
#include <map>
#include <mutex>
#include <optional>
#include <string>

class OBNDiagnosisServices {
public:
    static OBNDiagnosisServices& sharedManager();

    // Each getter names its field by a pointer to member, so the locking is written once, in read.
    bool connectToLocalServer() const { return read(&OBNDiagnosisServices::connectToLocalServer_); }
    bool diagnosisMode() const { return read(&OBNDiagnosisServices::diagnosisMode_); }
    bool storeInternalData() const { return read(&OBNDiagnosisServices::storeInternalData_); }
    bool explicitPosition() const { return read(&OBNDiagnosisServices::explicitPosition_); }
    bool computeLocationServer() const { return read(&OBNDiagnosisServices::computeLocationServer_); }
    int computeLocationServerType() const { return read(&OBNDiagnosisServices::computeLocationServerType_); }
    std::optional<std::string> localServerIPAddress() const {
        return read(&OBNDiagnosisServices::localServerIPAddress_);
    }
    std::optional<std::string> localServerPort() const { return read(&OBNDiagnosisServices::localServerPort_); }

    void setConnectToLocalServer(bool value) { write(&OBNDiagnosisServices::connectToLocalServer_, value); }
    void setDiagnosisMode(bool value) { write(&OBNDiagnosisServices::diagnosisMode_, value); }
    void setStoreInternalData(bool value) { write(&OBNDiagnosisServices::storeInternalData_, value); }
    void setExplicitPosition(bool value) { write(&OBNDiagnosisServices::explicitPosition_, value); }
    void setComputeLocationServer(bool value) { write(&OBNDiagnosisServices::computeLocationServer_, value); }
    void setComputeLocationServerType(int value) { write(&OBNDiagnosisServices::computeLocationServerType_, value); }
    // An empty optional clears the address, after which hostPortDictionary returns nothing.
    void setLocalServerIPAddress(std::optional<std::string> value) {
        write(&OBNDiagnosisServices::localServerIPAddress_, std::move(value));
    }
    void setLocalServerPort(std::optional<std::string> value) {
        write(&OBNDiagnosisServices::localServerPort_, std::move(value));
    }

    bool isDiagnosisMode() const { return sharedManager().diagnosisMode(); }
    // The two reads lock one after the other, so a change between them can be seen by the second.
    // With the explicit position on and diagnosis mode off, the answer is false.
    bool isExplicitLocationAvailable() const {
        return sharedManager().explicitPosition() && sharedManager().diagnosisMode();
    }
    bool isStoreInternalDataAvailable() const {
        return sharedManager().storeInternalData() && sharedManager().diagnosisMode();
    }
    // Takes the mode from the shared instance but the server switch from this one; the next query
    // takes both from the shared instance. On the shared instance the two agree.
    bool isComputeLocationServerAvailable() const { return isDiagnosisMode() && computeLocationServer(); }
    bool isDetermineLocationServerAvailable() const {
        return sharedManager().diagnosisMode() && sharedManager().computeLocationServer();
    }
    // {"host", "port"} when both are present.
    std::optional<std::map<std::string, std::string>> hostPortDictionary() const;

private:
    // Returns a copy made under the lock, so no caller holds a reference to a field that another
    // thread may change.
    template <typename T>
    T read(T OBNDiagnosisServices::*member) const {
        std::lock_guard lock(mutex_);
        return this->*member;
    }
    // The value has its own template type, so strings passed with std::move are moved into the
    // field instead of copied.
    template <typename T, typename V>
    void write(T OBNDiagnosisServices::*member, V&& value) {
        std::lock_guard lock(mutex_);
        this->*member = std::forward<V>(value);
    }

    // Mutable because the const getters lock it. It isn't recursive, so read and write must not be
    // called while it is held.
    mutable std::mutex mutex_;
    bool connectToLocalServer_ = false;
    bool diagnosisMode_ = false;
    bool storeInternalData_ = false;
    bool explicitPosition_ = false;
    bool computeLocationServer_ = false;
    int computeLocationServerType_ = 0;
    std::optional<std::string> localServerIPAddress_;
    std::optional<std::string> localServerPort_;
};
