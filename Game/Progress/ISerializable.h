#pragma once

enum class SaveLoadOperationStatus
{
    Success = 0,
    FileNotFound = 1, // the entry is missing
    Failure = 3,      // the entry is not valid JSON
};

// An object that stores itself as named entries of the save, cache or settings archive.
// Serialize writes its entries (texts written with length -1, so they keep their zero byte);
// Deserialize reads them back. The interface has no virtual destructor: owners delete the
// concrete classes.
class ISerializable
{
public:
    virtual SaveLoadOperationStatus Serialize() = 0;
    virtual SaveLoadOperationStatus Deserialize() = 0;

protected:
    ~ISerializable() = default;
};
