// replaced as the form platform grows
