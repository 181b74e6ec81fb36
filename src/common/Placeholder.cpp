// replaced by the record definitions
