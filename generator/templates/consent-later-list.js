const later = [];
