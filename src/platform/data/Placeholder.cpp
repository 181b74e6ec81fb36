// replaced as the data layer grows
