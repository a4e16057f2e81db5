#pragma once

enum class SaveLoadOperationStatus
{
    Success = 0,
    FileNotFound = 1,
    Failure = 3,
};

// A persistent object that stores itself as a named entry of the save container.
class ISerializable
{
public:
    virtual ~ISerializable() = default;
    virtual SaveLoadOperationStatus Save() = 0;
    virtual SaveLoadOperationStatus Load() = 0;
};
